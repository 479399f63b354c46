#pragma once
// The per-sheet model of an XLSX workbook and the XML written from it: the
// worksheet with its cells, merges, column widths, row heights and row
// breaks; the drawing objects (pictures, rectangles, ellipses) with their
// cell anchors; the workbook's shared-string table. The worksheet and the
// shared strings are streamed into their compressed entries a row at a
// time, so a large sheet is never held as one text.
//
// All XML goes out as UTF-8 built straight from the texts: every text and
// attribute value is escaped and loses the characters XML 1.0 forbids, and
// numbers are written the same in every locale.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "supporter/XmlText.h"

// The sheet's limits.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;

// A column's A1 letters: 0 A, 25 Z, 26 AA, 701 ZZ, 702 AAA, 16383 XFD.
CString ColumnName(int column);
// "%s%d" of the column's letters and the 1-based row.
CString CellReference(int column, int row);

// The XML text every XLSX part is built in.
using XlsxXmlText = XmlText;

// The page setup every worksheet part writes.
struct XlsxPageSetup {
    CString orientation = CString(u"portrait");
    int paperSize = 9;
    // Inches.
    double leftMargin = 0.7;
    double rightMargin = 0.7;
    double topMargin = 0.75;
    double bottomMargin = 0.75;
};

// One cell. A shared-string cell refers to the table; a value cell holds a
// number; an empty cell carries only its format (the other cells of a
// merged range, so borders and fills repeat over it).
struct XlsxCell {
    enum class Kind : uint8_t { None = 0, SharedString, Number, Empty };
    Kind kind = Kind::None;
    int sharedString = -1;
    // -1 for none.
    int format = -1;
    // The sheet's own bookkeeping: the merged range over the cell, -1 for
    // none. SetCell keeps what the sheet had.
    int merge = -1;
    double number = 0;
};

// The text of a value cell as a number: a finite number in C-locale form
// (an optional '-', digits with at most one '.', an optional exponent)
// and nothing around it.
bool TryParseCellNumber(const CString& text, double& value);

// A drawing object anchored on a sheet's cells, in report units.
class XlsxObject {
public:
    enum class Kind : uint8_t { Image, Rectangle, Circle, Line };
    virtual ~XlsxObject() = default;
    Kind GetKind() const { return m_kind; }

    // Cells: from (column, row) to the cell after the last one (exclusive);
    // -1 until anchored.
    int fromColumn = -1;
    int fromRow = -1;
    int toColumn = -1;
    int toRow = -1;
    // How far into its first and last cell the object starts and ends, in
    // EMU; 0 for an object that covers whole cells.
    long long fromColumnOffset = 0;
    long long fromRowOffset = 0;
    long long toColumnOffset = 0;
    long long toRowOffset = 0;
    // 1-based within the sheet's drawing.
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsAnchored() const { return fromColumn >= 0 && fromRow >= 0 && toColumn >= 0 && toRow >= 0; }

protected:
    explicit XlsxObject(Kind kind) : m_kind(kind) {}

private:
    Kind m_kind;
};

class XlsxImage final : public XlsxObject {
public:
    XlsxImage() : XlsxObject(Kind::Image) {}
    // The media file image{n}.png.
    int media = 0;
    // 1-based among the sheet's pictures: the drawing's relationship rId{n}.
    int pictureNumber = 0;
};

class XlsxRectangle final : public XlsxObject {
public:
    XlsxRectangle() : XlsxObject(Kind::Rectangle) {}
    // Six lower-case hex digits, red first; empty for no fill.
    CString fill;
    int lineWidth = 0;
    // 1 dotted, 2 dashed, 3 dash-dot, else solid.
    int lineStyle = 0;
    CString lineColor;
    int rounded = 0;
    int radius = 0;
};

class XlsxCircle final : public XlsxObject {
public:
    XlsxCircle() : XlsxObject(Kind::Circle) {}
    CString fill;
    CString lineColor;
    // The pen as a rectangle's: half points, and the line style. The page
    // draws an ellipse with a thin solid outline whatever its item asks.
    int lineWidth = 1;
    int lineStyle = 0;
};

// A straight line from the top left corner of its box to the bottom right
// one, or from the top right to the bottom left when flipped.
class XlsxLine final : public XlsxObject {
public:
    XlsxLine() : XlsxObject(Kind::Line) {}
    CString lineColor;
    // In report units (points).
    int lineWidth = 1;
    // 1 dotted, 2 dashed, 3 dash-dot, else solid.
    int lineStyle = 0;
    bool flipped = false;
};

// One run of a rich shared string: the next `length` UTF-16 units of its
// text, in a font of its own, or in the cell's font when `ownFont` is off.
struct XlsxTextRun {
    int length = 0;
    bool ownFont = false;
    CString face;
    int size = 0;
    // 0 regular, 1 bold, 2 italic, 3 bold italic.
    int style = 0;
    bool underline = false;
    bool strike = false;
    // 0x00BBGGRR.
    uint32_t color = 0;
};

// The workbook's shared-string table: each distinct text once, in the order
// first added; found again through a hash table. A large report adds a
// text per cell, so the texts are kept as compactly as they can be: one
// after another in large blocks, each as its length and its UTF-8 bytes
// (an unpaired surrogate kept as its own three bytes, so every text comes
// back exactly as it was added), and a text's index leads to its place.
class XlsxSharedStrings {
public:
    XlsxSharedStrings();
    ~XlsxSharedStrings();
    XlsxSharedStrings(const XlsxSharedStrings&) = delete;
    XlsxSharedStrings& operator=(const XlsxSharedStrings&) = delete;

    int Add(const CString& text) { return Add(text.View()); }
    int Add(std::u16string_view text);
    // A text whose runs show in fonts of their own: an entry of its own,
    // never shared with a plain text of the same characters. The runs
    // cover the text from its start; what they leave over is one more run
    // in the cell's font. Without runs it is a plain text.
    int AddRich(std::u16string_view text, std::vector<XlsxTextRun> runs);
    // The runs of a rich text; empty for a plain one.
    const std::vector<XlsxTextRun>& GetRuns(int index) const;
    int UniqueCount() const { return m_count; }
    int TotalCount() const { return m_total; }
    std::u16string GetText(int index) const;
    // Streams the part "xl/sharedStrings.xml".
    bool WriteXml(platform::ZipDeflater& out, CString& error) const;

    // The bytes of one block; a text longer than that has a block of its
    // own.
    static constexpr size_t kBlockSize = size_t{1} << 20;

private:
    // Where text i's length starts: its block, and the place in the block.
    struct Place {
        uint32_t block;
        uint32_t offset;
    };
    static constexpr size_t kPlacesPerChunk = size_t{1} << 14;

    std::string_view StoredBytes(int index) const;
    // Counts the text and encodes it into m_scratch, room left before it for
    // its length; its bytes there.
    std::string_view BeginAdd(std::u16string_view text);
    // Stores the `size` bytes BeginAdd made as the next text; its index.
    int StoreNext(size_t size);
    // Copies the bytes of a new text into the blocks; where it went.
    Place Store(std::string_view bytes);
    void Grow();

    std::vector<std::unique_ptr<char[]>> m_blocks;
    // The bytes used of the last block of kBlockSize (a text's own block
    // is never added to).
    size_t m_used = kBlockSize;
    size_t m_lastShared = 0;
    // The places in chunks of kPlacesPerChunk, so they never move or
    // have to be copied as they grow.
    std::vector<std::unique_ptr<Place[]>> m_places;
    int m_count = 0;
    // Open addressing over a power-of-two size: a text's index, -1 free.
    std::vector<int> m_slots;
    // Beside each slot the top byte of its text's hash: most texts that
    // are not the one looked for are passed by without reading them.
    std::vector<uint8_t> m_tags;
    static uint8_t TagOf(size_t hash) { return static_cast<uint8_t>(hash >> (sizeof(size_t) * 8 - 8)); }
    // The text being added as it is stored, its length before it.
    std::string m_scratch;
    int m_total = 0;
    // The rich texts' runs by index; they are not in the slots.
    std::unordered_map<int, std::vector<XlsxTextRun>> m_richRuns;
};

class XlsxWorksheet {
public:
    struct Merge {
        int firstColumn;
        int firstRow;
        int lastColumn;
        int lastRow;
    };

    XlsxWorksheet();
    ~XlsxWorksheet();
    XlsxWorksheet(const XlsxWorksheet&) = delete;
    XlsxWorksheet& operator=(const XlsxWorksheet&) = delete;

    void SetCell(int column, int row, const XlsxCell& cell);
    // The cell at (column, row); null when none.
    const XlsxCell* FindCell(int column, int row) const;
    // A range that overlaps earlier ones replaces them: readers refuse
    // overlapping merges, and a later item wins as its cell does.
    void AddMerge(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Width in character units.
    void SetColumnWidth(int column, double width);
    // Height in points; `last` ends a page after this row.
    void SetRowHeight(int row, int height, bool last);
    // Takes the object; its id becomes its place in the drawing.
    XlsxObject& AddObject(std::unique_ptr<XlsxObject> object);
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }
    int PictureCount() const { return m_pictureCount; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetName() const { return m_name; }

    // The merges in force that are not spooled yet, in the order added.
    std::vector<Merge> GetMerges() const;
    const std::vector<double>& GetColumnWidths() const { return m_columnWidths; }
    // From the first row not spooled on; -1 for a row without a stored
    // height.
    const std::vector<int>& GetRowHeights() const { return m_rowHeights; }
    const std::vector<int>& GetPageBreaks() const { return m_pageBreaks; }
    const std::vector<std::unique_ptr<XlsxObject>>& GetObjects() const { return m_objects; }
    int GetRowCount() const { return static_cast<int>(m_rowBase + m_rows.size()); }
    // The rows the worksheet part has, those with only a height too.
    int GetRowSlotCount() const {
        return static_cast<int>(m_rowBase + std::max(m_rows.size(), m_rowHeights.size()));
    }

    // Writes the rows above `row` (their cells and heights, as WriteXml
    // would) deflated into the work file at `spoolPath`, made on the first
    // call, and lets their cells go: pages stack down the sheet, so a page's
    // rows are final once the next page starts below them, and a sheet of
    // a large report is never held whole. Rows above it take no more cells
    // or merges. False with the reason, which WriteXml gives again.
    bool SpoolRowsBefore(int row, const CString& spoolPath, CString& error);
    // The sheet is finished: its spool, if any, is closed (what it keeps is
    // its work file) and takes no more rows. False with the reason.
    bool EndSpool(CString& error);
    // The rows spooled so far: FindCell finds no cell above it.
    int GetSpooledRowCount() const { return static_cast<int>(m_rowBase); }

    // Streams the worksheet part.
    bool WriteXml(platform::ZipDeflater& out, const XlsxPageSetup& setup, bool fitToPage, bool selected,
                  CString& error) const;
    // The drawing part and its relationship part (only for a sheet with
    // pictures).
    std::string BuildDrawingXml() const;
    std::string BuildDrawingRels() const;
    // The worksheet's relationship part, for a sheet with a drawing.
    static std::string BuildSheetRels(int sheetNumber);

private:
    struct RowSpool;
    // The <row> elements of rows [from, to), those with cells or a height;
    // `letters` caches the columns' letters.
    bool WriteRows(XlsxXmlText& xml, size_t from, size_t to, std::vector<std::string>& letters,
                   CString& error) const;
    // Ends the spool and takes its deflated rows into the part `xml`
    // writes.
    static bool JoinSpooledRows(XlsxXmlText& xml, RowSpool& spool, CString& error);
    // The cells of a row not spooled yet (grown to hold it), null for one
    // that is.
    std::vector<XlsxCell>* LiveRow(int row);

    // Rows by 0-based row from m_rowBase on (the rows above it are
    // spooled); a row's cells by 0-based column (Kind::None for no cell).
    std::vector<std::vector<XlsxCell>> m_rows;
    size_t m_rowBase = 0;
    std::unique_ptr<RowSpool> m_spool;
    // Replaced merges stay with a first column of -1. The cells of a live
    // merge hold its index, so an overlap is found by looking at the new
    // range's own cells. The first m_mergeBase merges are spooled.
    std::vector<Merge> m_merges;
    size_t m_mergeBase = 0;
    // The merges in force, spooled ones too.
    int m_liveMerges = 0;
    // Negative for a column without a stored width.
    std::vector<double> m_columnWidths;
    // From row m_rowBase on.
    std::vector<int> m_rowHeights;
    std::vector<int> m_pageBreaks;
    std::vector<std::unique_ptr<XlsxObject>> m_objects;
    int m_pictureCount = 0;
    CString m_name;
};

// The first line of every part.
inline constexpr std::string_view kXlsxXmlDeclaration =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
