#pragma once
// The content of an ODS export: the sheets, the styles their cells share,
// and the package they end in. The page device hands over each page's
// cells and pictures with the page's row and column grid; the page's rows
// are final then (no cell spans past its page), so they are written as XML,
// deflated as they come, into a work file and the page is let go, which
// keeps memory and the work file small however long the report.
//
// The rows are written on a thread of their own while the next pages are
// drawn, in the order the pages and sheets were handed over, a few pages
// waiting at most. What the drawing side makes (text, number and cell
// styles, pictures, column widths, the sheets' number) stays on the
// drawing thread; the page's data is moved over whole with its cell style
// numbers and picture names fixed, and what only the rows need (row styles,
// the sheets' rows in the work file, the cells left out, the write error)
// belongs to the rows' thread. Whatever reads both (content.xml, the
// warnings) waits for the rows first.
// content.xml is put together at save time: its styles first, then every
// sheet's columns and the sheet's deflated rows taken in as they are.
//
// Names never collide: cell styles are "ce1", "ce2", ... beside the fixed
// "ce0"; number styles count down from "N50" and go on from "N51", never
// reaching the plain "N0"; column and row styles are shared by their width
// or height across the sheets ("co1", ..., "ro1", ...; "co0" and "ro0" are
// the fixed styles beyond the grid), so every sheet keeps its own sizes.
// Every value written is escaped.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/ODF/OdfContent.h"
#include "export/ODF/OdfPackage.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CxImage;
class XmlText;
namespace platform {
class AtomicFileWriter;
class SerialWorker;
class ZipDeflater;
} // namespace platform

struct OdsNumberStyle {
    CString name;
    CString mask;
    int decimals = 0;
    // The decimals always shown (the fraction's leading "0"s).
    int minDecimals = 0;
    // The pattern groups its thousands.
    bool grouping = false;
    CString leading;
    CString trailing;
    // The separators the mask names ("#.##0,00^.^,") as the locale whose
    // numbers are written with them; empty for the plain "," and ".".
    CString language;
    CString country;
    // Separators no locale writes: the cell shows the report's own text.
    bool showsText = false;
};

// What a cell style holds besides its text style and number style.
struct OdsCellLook {
    int hAlign = 0;
    int vAlign = 0;
    COLORREF backColor = 0;
    int transparent = 0;
    OdfBorderLines borders{};
    // The inner margins, in points.
    int paddingLeft = 0;
    int paddingRight = 0;
    int paddingTop = 0;
    int paddingBottom = 0;
    // Added space between letters, in points; 0 for none.
    int letterSpacing = 0;
    // The distance of the lines, in points; 0 for the reader's own.
    int lineHeight = 0;
    // The item's text direction: 1 letters stacked downwards, 2 turned
    // down (clockwise), 4 turned up; anything else across.
    int direction = 0;
    // Whether the text wraps at the cell's width.
    bool wrap = true;
    friend bool operator==(const OdsCellLook&, const OdsCellLook&) = default;
};

struct OdsCellStyle {
    CString name;
    int textStyle = 0;
    CString numberStyle;
    OdsCellLook look;
};

enum class OdsCellKind : uint8_t { String, Float, Image };

// A piece of a page's texts: [begin, end).
struct OdsTextSpan {
    size_t begin = 0;
    size_t end = 0;
};

// One cell or picture of a page, in page units (a picture's text is its
// name). `style` numbers the cell style: "ce<style>", 0 the fixed "ce0".
// The text and the raw value are held in the page's texts, one string for
// all its cells, so that a cell costs no allocation of its own.
struct OdsItemInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    OdsTextSpan text;
    OdsTextSpan value;
    OdsCellKind kind = OdsCellKind::String;
    int style = 0;
    // Marked-up text's runs, [runsBegin, runsEnd) of the page's runs; none
    // for a text in the cell's own look.
    size_t runsBegin = 0;
    size_t runsEnd = 0;
};

// A run of a cell's text in a look of its own: `style` numbers the span
// style "T<style + 1>", -1 for the cell's look. A line feed in the text
// starts a paragraph.
struct OdsTextRun {
    OdsTextSpan text;
    int style = -1;
};

// A page's cells and the texts they hold.
struct OdsPageItems {
    std::vector<OdsItemInfo> items;
    std::u16string texts;
    std::vector<OdsTextRun> runs;
    std::u16string_view TextOf(OdsTextSpan span) const {
        return std::u16string_view(texts).substr(span.begin, span.end - span.begin);
    }
    OdsTextSpan Keep(std::u16string_view text) {
        const size_t begin = texts.size();
        texts.append(text);
        return OdsTextSpan{begin, texts.size()};
    }
};

// The page the sheets print on, in points: the report's own paper,
// orientation and margins, so that a sheet prints page for page as the
// report does. Not `known` without a page set-up: the spreadsheet
// program's default page then.
struct OdsPageLayout {
    bool known = false;
    // Oriented: width and height as the page lies.
    double width = 0;
    double height = 0;
    bool landscape = false;
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
    // Each report page on a sheet starts a printed page, so that a page
    // that runs a point over the paper does not shift the ones after it.
    bool pageBreaks = false;
};

// A line, rectangle or ellipse of a page, in page units (points): a line
// runs from the box's top left corner to its bottom right one, or from the
// top right to the bottom left when flipped; a rectangle with a corner
// radius is rounded. The pen is the line type (0 solid, 1 dotted, 2 dashed,
// 3 dash-dot), thickness and colour.
struct OdsShapeInfo {
    enum class Kind : uint8_t { Line, Rectangle, Ellipse };
    Kind kind = Kind::Rectangle;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool flipped = false;
    int lineType = 0;
    int thickness = 1;
    COLORREF stroke = 0;
    bool filled = false;
    COLORREF fill = 0;
    int cornerRadius = 0;
};

class OdsDocument {
public:
    // The rows a sheet takes before a page continues on a new one.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // `rowLimit` below kMaxRows only for tests of the sheet split.
    explicit OdsDocument(int rowLimit = kMaxRows);
    ~OdsDocument();
    OdsDocument(const OdsDocument&) = delete;
    OdsDocument& operator=(const OdsDocument&) = delete;

    // Makes the work folder; false with the reason.
    bool TryOpen(CString& error);

    int AddTextStyle(const OdfTextStyle& style);
    // The number of the span style of a run's look (see OdsTextRun), made
    // when new.
    int AddSpanStyle(const OdfTextStyle& style);
    // Empty for an empty mask.
    CString GetNumberStyle(const CString& mask);
    // The mask's separators are none a number style can show: its cells
    // are written as the text the report shows.
    bool MaskShowsText(const CString& mask);
    // The cell style's number: "ce<number>". Looks that differ in their
    // diagonals only share a style.
    int GetCellStyle(int textStyle, const CString& numberStyle, const OdsCellLook& look);
    // Saves the picture; false (the first failure kept for TrySave) when it
    // cannot be, and the picture must then not be referenced.
    bool AddPicture(const CxImage& picture, CString& name);

    // A new sheet at the end, the current one from now on.
    void AddSheet();
    int GetSheetCount() const { return static_cast<int>(m_sheetColumns.size()); }
    int GetRowLimit() const { return m_rowLimit; }
    // The current sheet's columns: one per pair of neighbouring grid values.
    void SetColumnWidths(const std::vector<int>& grid);

    // Hands one page's rows over to be written onto the current sheet from
    // `startRow` on: a row per pair of neighbouring row-grid values. Items
    // whose edges are not grid values, or whose rows would pass the row
    // limit, are left out and counted. False when earlier rows could not be
    // written (the export fails then).
    bool WritePage(int startRow, std::vector<int> rowGrid, std::vector<int> columnGrid, OdsPageItems page);
    // The shapes of a page that starts below the pages before it on the
    // current sheet and is `pageHeight` points high: they go into the
    // sheet's drawing layer at their place there. `columnOrigin` is the page
    // position of the sheet's first column edge.
    void AddPageShapes(const std::vector<OdsShapeInfo>& shapes, int pageHeight, int columnOrigin);
    // Waits for the rows handed over; false with the reason when they could
    // not all be written.
    bool FinishRows(CString& error);
    // Counted once the rows handed over are written (waits for them).
    int GetItemsLeftOut() const;
    // Why rows could not be written; empty while they could (or while the
    // failure is still on its way from the rows' thread).
    CString GetWriteError() const;

    void SetPageLayout(const OdsPageLayout& page) { m_page = page; }
    std::string BuildStyles() const;
    std::string BuildMeta() const;
    std::string BuildManifest() const { return m_package.BuildManifest(kManifestParts, {}); }
    // content.xml whole (for tests; the package streams it).
    std::string BuildContent();
    // Writes the package; false with the reason (the first picture that
    // could not be saved, a part that could not be made). Runs once.
    bool TrySave(const OdfPackage::Output& out, CString& error);

private:
    // What the rows' thread keeps of a sheet.
    struct Sheet {
        // The sheet's deflated rows, in the work file and then in memory:
        // [begin, end); the CRC-32 and the size of their text.
        uint64_t begin = 0;
        uint64_t end = 0;
        uint32_t crc = 0;
        uint64_t size = 0;
        int rows = 0;
    };
    static const std::vector<std::string> kManifestParts;

    // A row's style by its height, and whether a printed page starts with it.
    int RowStyle(int height, bool pageBreak);
    bool WriteContent(XmlText& xml, CString& error);
    // On the rows' thread: the page's rows onto the current sheet, and the
    // current sheet's rows ended for the next one's.
    void WritePageRows(int startRow, const std::vector<int>& rowGrid, const std::vector<int>& columnGrid,
                       const OdsPageItems& page);
    void NextSheetRows();
    // Makes the rows' failure known to the drawing side.
    void PublishRowError();
    // A deflater of its own for the current sheet's rows.
    void StartSheetRows();
    // Moves the rows deflated so far to m_deflated.
    void TakeRowBytes();
    // Hands the rows' text to their deflater: once there are some tens of
    // kilobytes of it, or `all` of it.
    bool PassRows(bool all, CString& error);
    // Brings the current sheet's rows so far to a byte boundary and notes
    // where they end; rows may follow.
    bool EndSheetRows(CString& error);
    bool SpoolOut(CString& error);
    bool CopySheetRows(XmlText& xml, const Sheet& sheet, CString& error);
    void WriteCellStyles(XmlText& xml) const;
    // `columns` and `rows`: the spans, 1 when the cell spans nothing.
    void WriteCell(XmlText& xml, const OdsPageItems& page, const OdsItemInfo& item, int frameNumber,
                   int columns, int rows) const;

    int m_rowLimit;
    OdsPageLayout m_page;
    OdfPackage m_package;
    std::vector<OdfTextStyle> m_textStyles;
    std::vector<OdfTextStyle> m_spanStyles;
    std::vector<CString> m_fontFaces;
    std::vector<OdsCellStyle> m_cellStyles;
    std::vector<OdsNumberStyle> m_numberStyles;
    // Width texts and heights, in the order their styles were named.
    std::vector<std::string> m_columnWidths;
    std::map<std::string, int> m_columnStyleOf;
    // Each sheet's column styles.
    std::vector<std::vector<int>> m_sheetColumns;
    // Per sheet: its shapes' elements and the height of its pages so far.
    std::vector<std::string> m_sheetShapes;
    std::vector<double> m_sheetPagesHeight;
    // The shapes' graphic styles: their properties, numbered from 1.
    std::vector<std::string> m_graphicStyles;
    std::map<std::string, int> m_graphicStyleOf;
    int m_pictureCount = 0;
    CString m_pictureError;

    // The rows' thread's from here to m_spoolError, while it runs.
    std::vector<std::pair<int, bool>> m_rowHeights;
    std::map<std::pair<int, bool>, int> m_rowStyleOf;
    std::vector<Sheet> m_sheets;
    int m_itemsLeftOut = 0;
    // The current sheet's rows as they are written, deflated bytes not yet
    // in the work file, the file, and the bytes in it.
    std::unique_ptr<platform::ZipDeflater> m_rows;
    std::unique_ptr<XmlText> m_rowsXml;
    std::vector<uint8_t> m_deflated;
    // The deflated rows as the deflater's own thread hands them over, until
    // the rows' thread takes them into m_deflated.
    std::mutex m_rowsOutMutex;
    std::vector<uint8_t> m_rowsOut;
    std::unique_ptr<platform::AtomicFileWriter> m_spoolFile;
    CString m_spoolPath;
    uint64_t m_spooled = 0;
    CString m_spoolError;

    // m_spoolError as the drawing side sees it.
    mutable std::mutex m_errorMutex;
    CString m_rowError;
    bool m_saved = false;
    // Last, so that it is built when the rest is, and ended first.
    std::unique_ptr<platform::SerialWorker> m_rowWriter;
};
