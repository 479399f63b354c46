#pragma once
// What the HTML text layout hands to the items that show HTML values: the
// laid-out text runs and the tables met in the HTML. Items put them out on
// a device context and mark what they have put out, so that a value cut at
// the bottom of its box goes on on the next page.
//
// Positions and sizes are in report units. A run's x position is measured
// from the same origin as the item it belongs to (the layout is given the
// item's box), its line number groups the runs of one laid-out line.
//
// The layout runs in-process on the value text alone: it fetches nothing
// (no pictures, style sheets or frames from a network or a file) and runs no
// scripts. Whatever implements IHtmlTextRenderer keeps to that.

#include <vector>

#include "output/BorderLines.h"
#include "platform/CDC.h"
#include "platform/CString.h"

struct HtmlTextRun {
    CString text;
    // The font: face, size (report units, the em height) and style code (0
    // regular, 1 bold, 2 italic, 3 bold italic).
    CString face;
    int size = 0;
    int style = 0;
    COLORREF color = 0;
    // 0 and 0xFFFFFF mean none.
    COLORREF backColor = 0;
    double x = 0;
    double width = 0;
    double height = 0;
    double lineHeight = 0;
    int lineNumber = 0;
    // The run ends its line.
    bool lineEnd = false;
    // The run stands for the table at tableIndex of the tables laid out with
    // it; centred tables sit in the middle of the content box.
    bool tablePlaceholder = false;
    int tableIndex = -1;
    bool tableCentred = false;
    // A horizontal rule (it needs no text). Its two strokes lie 0.8 x height
    // + 1 above the bottom of its line (lineHeight); output moves on by a
    // quarter of its height, measuring by 25 units (15 in a table cell), so
    // a layout that wants both to agree gives rules the height 100.
    bool rule = false;
    bool underline = false;
    bool strike = false;
    bool superscript = false;
    bool subscript = false;
    // Set once the run has been put out (or measured as fitting), so that a
    // continuation skips it.
    bool drawn = false;

    CString GetText() const { return text; }
};

// How a cell takes part in the spans of its table.
enum class HtmlSpanCover : int {
    None = 0,
    // Covered by a column span of a cell to its left, whose width holds it.
    ByColumnSpan = 1,
    // Covered by a row span of a cell above: keeps its column's room.
    ByRowSpan = 2,
};

struct HtmlTableCell {
    int colSpan = 1;
    int rowSpan = 1;
    HtmlSpanCover cover = HtmlSpanCover::None;
    double width = 0;
    // What is left of the cell's height; output takes off the lines it has
    // put out.
    double height = 0;
    // 0 for none.
    COLORREF backColor = 0;
    // The CSS border sides; empty when the cell has none.
    BorderLineMap borders;
    // The cell's content, laid out from the cell's content corner (x
    // positions of these runs are not used); output empties the runs it has
    // put out. Table placeholders in it name nested tables.
    std::vector<HtmlTextRun> runs;
};

struct HtmlTableRow {
    std::vector<HtmlTableCell> cells;
    // Every run of the row has been put out.
    bool done = false;
};

struct HtmlTable {
    double borderWidth = 0;
    double cellSpacing = 0;
    double cellPadding = 0;
    double width = 0;
    double height = 0;
    // 0 for none.
    COLORREF backColor = 0;
    // The CSS border sides of the table; empty when it has none (the table
    // then gets the bevelled edge of its border width).
    BorderLineMap borders;
    std::vector<HtmlTableRow> rows;
    // Every row has been put out.
    bool done = false;
};

// What the HTML text layout takes for one value.
struct HtmlRenderRequest {
    CString text;
    // The item's box.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    int borderTop = 0;
    int borderBottom = 0;
    int borderLeft = 0;
    int borderRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    // The item's font, for text without a font of its own.
    CString fontName;
    int fontSize = 0;
    int fontStyle = 0;
    double scale = 1.0;
};

// The HTML text layout: parses a value as HTML and CSS and lays it out in
// the item's box, measuring on the device context.
class IHtmlTextRenderer {
public:
    virtual ~IHtmlTextRenderer() = default;
    virtual void RenderHtmlText(CDC* dc, const HtmlRenderRequest& request) = 0;
    virtual const std::vector<HtmlTextRun>& GetRuns() const = 0;
    virtual const std::vector<HtmlTable>& GetTables() const = 0;
    // The integer result of the layout that items keep as their HTML back
    // colour (non-zero fills the content box).
    virtual int GetCount() const = 0;
};
