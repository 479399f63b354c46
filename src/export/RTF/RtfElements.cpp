#include "export/RTF/RtfElements.h"

#include <algorithm>

#include "export/RTF/RtfOutputStream.h"
#include "export/XLS/SortUniqueInts.h"

namespace {

// The format caps a border's width at 255 twips.
constexpr int kMaxBorderTwips = 255;
// A cell without a size of its own (a picture's frame) is measured and
// written as the table cells' default.
constexpr int kDefaultCellFontSize = 10;

// The report's line types as the format's border styles; other types are
// single lines.
const char* BorderStyleWord(int style) {
    switch (style) {
    case 1:
        return "\\brdrdot";
    case 2:
        return "\\brdrdash";
    case 3:
        return "\\brdrdashd";
    default:
        return "\\brdrs";
    }
}

// The report's line types as a shape's line dashing: dots, dashes and
// dash-dots of the line's own width; other types solid.
int LineDashingOf(int style) {
    switch (style) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

void WriteBorder(RtfOutputStream& out, const char* side, const RtfBorder& border) {
    if (border.style == -1)
        return;
    out.Write(side);
    out.Write(BorderStyleWord(border.style));
    out.Write("\\brdrw");
    out.WriteInt(std::clamp(border.width * 10, 0, kMaxBorderTwips));
    out.Write("\\brdrcf");
    out.WriteInt(border.colorIndex);
    out.Write(" ");
}

// The points by which a side's border is wider than the one point that
// readers leave between a frame's border and its text.
int BorderInset(const RtfBorder& border) {
    return border.style == -1 ? 0 : std::max(0, border.width - 1);
}

int EffectiveSize(int size) {
    return size > 0 ? size : kDefaultCellFontSize;
}

int LineHeightTwips(int lineSpace, int size, const CString& face) {
    static const CString kMalgunGothic(u"맑은 고딕");
    int value = -20 * (lineSpace + size);
    if (face == kMalgunGothic)
        value -= 40;
    if (size < 10 && lineSpace > 0)
        value += 4 * lineSpace;
    return value;
}

void WriteRunFormat(RtfOutputStream& out, const RtfCellFormat& cell, const RtfBlock& run) {
    if (run.underline)
        out.Write("\\ul ");
    if (run.strikeOut)
        out.Write("\\strike ");
    out.Write("\\f");
    out.WriteInt(run.fontIndex == -1 ? cell.fontIndex : run.fontIndex);
    out.Write("\\fs");
    const int halfPoints = 2 * EffectiveSize(run.size == -1 ? cell.fontSize : run.size);
    out.WriteInt(halfPoints);
    // Right-to-left text takes the associated size, which \plain sets
    // back to the reader's default.
    out.Write("\\afs");
    out.WriteInt(halfPoints);
    // The item's letter spacing, in quarter points and in twips (every
    // run starts from plain characters).
    if (cell.textSpace != 0) {
        out.Write("\\expnd");
        out.WriteInt(4LL * cell.textSpace);
        out.Write("\\expndtw");
        out.WriteTwips(cell.textSpace);
    }
    if (run.style == 1 || run.style == 3)
        out.Write("\\b");
    if (run.style == 2 || run.style == 3)
        out.Write("\\i");
    out.Write("\\cf");
    out.WriteInt(run.colorIndex == -1 ? cell.textColorIndex : run.colorIndex);
}

const char* AlignmentWord(int hAlign) {
    switch (hAlign) {
    case 0:
        return "\\qc";
    case 2:
        return "\\qr";
    case 3:
        return "\\qj";
    default:
        return "\\ql";
    }
}

int CountEdgesIn(const std::vector<int>& edges, int from, int to) {
    const auto first = std::lower_bound(edges.begin(), edges.end(), from);
    const auto last = std::lower_bound(edges.begin(), edges.end(), to);
    return static_cast<int>(last - first);
}

// The distinct left and right edges of the cells, and their top and bottom
// edges, ascending.
void CollectEdges(const std::vector<RtfTableCell>& cells, std::vector<int>& columns, std::vector<int>& rows) {
    for (const RtfTableCell& cell : cells) {
        columns.push_back(cell.x);
        columns.push_back(cell.x + cell.width);
        rows.push_back(cell.y);
        rows.push_back(cell.y + cell.height);
    }
    columns = SortUniqueInts(columns);
    rows = SortUniqueInts(rows);
}

// The most negative line height of the cell and its runs, in twips.
int LowestLineHeightTwips(const RtfCellFormat& format) {
    int lowest = LineHeightTwips(format.lineSpace, EffectiveSize(format.fontSize), format.face);
    for (const RtfBlock& run : format.runs) {
        const int size = EffectiveSize(run.size == -1 ? format.fontSize : run.size);
        lowest = std::min(lowest, LineHeightTwips(format.lineSpace, size, run.face));
    }
    return lowest;
}

// The height of the cell's line `index` (from 0) where each line has its
// own, in twips.
int OwnLineHeight(const RtfCellFormat& format, size_t index) {
    return format.lineHeights[std::min(index, format.lineHeights.size() - 1)];
}

// The runs of the cell's text in its one paragraph, line breaks inside it;
// where each line has a height of its own, each line a paragraph of that
// exact height, with no space above.
void WriteRuns(RtfOutputStream& out, const RtfCellFormat& format) {
    const int length = format.text.GetLength();
    size_t line = 0;
    bool first = true;
    for (const RtfBlock& run : format.runs) {
        if (!first)
            out.Write("\\plain ");
        first = false;
        WriteRunFormat(out, format, run);
        out.Write(" ");
        const int start = std::clamp(run.start, 0, length);
        const int end = std::clamp(run.end, start, length);
        int piece = start;
        for (int i = start; i <= end; ++i) {
            if (i < end && format.text[i] != u'\n')
                continue;
            if (i > piece)
                out.WriteText(format.text.Mid(piece, i - piece));
            if (i < end && format.lineHeights.empty()) {
                out.Write("\\line ");
            } else if (i < end) {
                out.Write("\\par \\sb0\\sl");
                out.WriteInt(-OwnLineHeight(format, ++line));
                out.Write("\\slmult0 ");
            }
            piece = i + 1;
        }
    }
}

// Where each line of the cell's text starts and ends, the line feeds
// between them left out.
std::vector<std::pair<int, int>> LineSpans(const CString& text) {
    std::vector<std::pair<int, int>> spans;
    int start = 0;
    const int length = text.GetLength();
    for (int i = 0; i <= length; ++i)
        if (i == length || text[i] == u'\n') {
            spans.emplace_back(start, i);
            start = i + 1;
        }
    return spans;
}

// The runs of the characters [start, end) of the cell's text.
void WriteSpanRuns(RtfOutputStream& out, const RtfCellFormat& format, int start, int end) {
    for (const RtfBlock& run : format.runs) {
        const int from = std::max(run.start, start);
        const int to = std::min(run.end, end);
        if (from >= to)
            continue;
        out.Write("\\plain ");
        WriteRunFormat(out, format, run);
        out.Write(" ");
        out.WriteText(format.text.Mid(from, to - from));
    }
}

// Marked-up blocks inside a text box, `depth` tables deep (0 outside any
// table): each line a paragraph as tall as the page sets it, each table
// rows of cells holding their own blocks. The last paragraph of a cell
// ends the cell (a nested one as a nested cell); a cell whose blocks end
// in a table, or that has none, ends in an empty paragraph.
struct RtfMarkupWriter {
    RtfOutputStream& out;
    const RtfCellFormat& format;
    std::vector<std::pair<int, int>> spans;
    bool first = true;

    void Paragraph(int depth) {
        out.Write("\\pard\\plain ");
        if (depth > 0) {
            out.Write("\\intbl\\itap");
            out.WriteInt(depth);
            out.Write(" ");
        }
        out.Write("\\ql\\sb");
        // The item's inner top margin above the first line.
        out.WriteInt(first ? std::max(0, format.margins[2]) * 20 : 0);
        first = false;
        if (depth == 0) {
            out.Write("\\li");
            out.WriteTwips(std::max(0, format.margins[0]));
            out.Write("\\ri");
            out.WriteTwips(std::max(0, format.margins[1]));
        }
    }

    void Line(size_t index, int depth) {
        Paragraph(depth);
        out.Write("\\sa0\\sl");
        out.WriteInt(-OwnLineHeight(format, index));
        out.Write("\\slmult0\\nowidctlpar\\expnd0\\expndtw0");
        if (index < spans.size())
            WriteSpanRuns(out, format, spans[index].first, spans[index].second);
    }

    // The blocks; `endsCell` ends the last paragraph as the cell's end.
    void Blocks(const std::vector<MarkupTextBlock>& blocks, int depth, bool endsCell) {
        const char* cellEnd = depth > 1 ? "\\nestcell " : "\\cell ";
        for (size_t i = 0; i < blocks.size(); ++i) {
            const MarkupTextBlock& block = blocks[i];
            if (block.table) {
                Table(*block.table, depth + 1);
                continue;
            }
            Line(static_cast<size_t>(block.line), depth);
            out.Write(endsCell && i + 1 == blocks.size() ? cellEnd : "\\par ");
        }
        if (endsCell && (blocks.empty() || blocks.back().table)) {
            Paragraph(depth);
            out.Write(cellEnd);
        }
    }

    void RowProperties(const MarkupTextTable& table, int depth) {
        out.Write("\\trowd\\trgaph0\\trleft");
        out.WriteTwips(depth == 1 ? std::max(0, format.margins[0]) : 0);
        int right = 0;
        for (const int width : table.columnWidths) {
            if (table.border > 0)
                for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
                    out.Write(side);
                    out.Write("\\brdrs\\brdrw");
                    out.WriteInt(std::clamp(table.border * 10, 1, kMaxBorderTwips));
                }
            right += std::max(width, 1);
            out.Write("\\cellx");
            out.WriteTwips(right);
        }
    }

    void Table(const MarkupTextTable& table, int depth) {
        for (const MarkupTextRow& row : table.rows) {
            for (const MarkupTextCell& cell : row.cells)
                Blocks(cell.blocks, depth, true);
            if (depth == 1) {
                RowProperties(table, depth);
                out.Write("\\row ");
            } else {
                out.Write("{\\*\\nesttableprops ");
                RowProperties(table, depth);
                out.Write("\\nestrow}{\\nonesttables\\par}");
            }
        }
    }
};

// The one paragraph of a horizontal box's text, in a box of the height
// (points): the item's alignment, its inner margins, the place of the
// lines down the box, their distance, then the runs.
void WriteBoxParagraph(RtfOutputStream& out, const RtfWriteContext& context, const RtfCellFormat& format,
                       int height) {
    const int lineHeight = format.lineHeights.empty()
                               ? format.linePitch > 0 ? format.linePitch : -LowestLineHeightTwips(format)
                               : OwnLineHeight(format, 0);
    const int lines =
        1 + static_cast<int>(std::count(format.text.Str().begin(), format.text.Str().end(), u'\n'));
    long long textTwips = static_cast<long long>(lines) * lineHeight;
    if (!format.lineHeights.empty()) {
        textTwips = 0;
        for (int i = 0; i < lines; ++i)
            textTwips += OwnLineHeight(format, static_cast<size_t>(i));
    }
    // The item's inner top and bottom margins keep the text off the box's
    // edges, as its left and right ones do.
    const int top = std::max(0, format.margins[2]) * 20;
    const int boxTwips = height * 20 - top - std::max(0, format.margins[3]) * 20;
    const int free = static_cast<int>(std::max(0LL, boxTwips - textTwips));
    const int before = top + (format.vAlign == 1 ? free / 2 : format.vAlign == 2 ? free : 0);
    if (context.rightToLeft)
        out.Write("\\rtlpar ");
    out.Write(AlignmentWord(format.hAlign));
    // The item's inner left and right margins indent the frame's paragraph,
    // and so does a border wider than a point: the page sets the text
    // inside the border's width, where readers leave about a point.
    out.Write(" \\li");
    out.WriteTwips(std::max(0, format.margins[0]) + BorderInset(format.borders[kRtfLeft]));
    out.Write("\\ri");
    out.WriteTwips(std::max(0, format.margins[1]) + BorderInset(format.borders[kRtfRight]));
    out.Write("\\sb");
    out.WriteInt(before);
    out.Write("\\sa0\\sl");
    out.WriteInt(-lineHeight);
    // Marked-up lines stand as the page set their letters, each at its own
    // width: a narrowed letter would move a long line's last words several
    // points to the left of the page's.
    out.Write(format.lineHeights.empty() ? "\\slmult0\\nowidctlpar\\expnd0\\expndtw-3"
                                         : "\\slmult0\\nowidctlpar\\expnd0\\expndtw0");
    WriteRuns(out, format);
}

} // namespace

void RtfShape::WriteProperty(RtfOutputStream& out, const char* name, long long value) {
    out.Write("{\\sp{\\sn ");
    out.Write(name);
    out.Write("}{\\sv ");
    out.WriteInt(value);
    out.Write("}}");
}

void RtfShape::WriteHeader(RtfOutputStream& out) const {
    out.Write("{\\shp{\\*\\shpinst\\shpleft");
    out.WriteTwips(x);
    out.Write("\\shptop");
    out.WriteTwips(y);
    out.Write("\\shpbottom");
    out.WriteTwips(y + height);
    out.Write("\\shpright");
    out.WriteTwips(x + width);
    out.Write("\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt");
    out.WriteInt(behindText ? 1 : 0);
    out.Write("\\shpz");
    out.WriteInt(zOrder);
    out.Write("\\shplid");
    out.WriteInt(shapeId);
    WriteProperty(out, "shapeType", shapeType);
    if (lineStyle != -1 && lineWidth > 0) {
        WriteProperty(out, "fLine", 1);
        WriteProperty(out, "lineColor", lineColor);
        WriteProperty(out, "lineDashing", LineDashingOf(lineStyle));
        WriteProperty(out, "lineWidth", static_cast<long long>(lineWidth) * 3175);
    }
    // Black is a fill like any other; only "none" leaves the shape empty.
    if (!transparent && fillColor != static_cast<COLORREF>(-1)) {
        WriteProperty(out, "fillColor", fillColor);
        WriteProperty(out, "fFilled", 1);
    } else if (shapeType != 20 && shapeType != 75) {
        // Readers fill a closed shape white unless told it is empty, which
        // would hide what lies under a border drawn as a shape.
        WriteProperty(out, "fFilled", 0);
    }
    WriteProperty(out, "posrelh", 1);
    WriteProperty(out, "posrelv", 1);
    WriteProperty(out, "fBehindDocument", behindText ? 1 : 0);
}

void RtfRectangle::WriteBody(RtfOutputStream& out) const {
    const int shorter = std::min(width, height);
    if (shapeType != 2 || shorter <= 0)
        return;
    // In 21600ths of the shorter side; half of it rounds the whole side.
    WriteProperty(out, "adjustValue", std::clamp(cornerRadius * 21600LL / shorter, 0LL, 10800LL));
}

void RtfShape::Write(RtfOutputStream& out, const RtfWriteContext&) const {
    WriteHeader(out);
    WriteBody(out);
    out.Write("}}");
}

int RtfLine::MapArrowhead(int code) {
    switch (code) {
    case 1:
        return 1;
    case 2:
        return 5;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        return 0;
    }
}

void RtfLine::WriteBody(RtfOutputStream& out) const {
    if (flip)
        WriteProperty(out, "fFlipV", 1);
    if (startArrow > 0)
        WriteProperty(out, "lineStartArrowhead", MapArrowhead(startArrow));
    if (endArrow > 0)
        WriteProperty(out, "lineEndArrowhead", MapArrowhead(endArrow));
}

void RtfImage::WriteBody(RtfOutputStream& out) const {
    out.Write("{\\sp{\\sn pib}{\\sv {\\pict\\picwgoal");
    out.WriteTwips(width);
    out.Write("\\pichgoal");
    out.WriteTwips(height);
    out.Write(format == RtfPictureFormat::Png ? "\\pngblip" : "\\jpegblip");
    out.Write("\\bliptag");
    out.WriteInt(shapeId);
    out.Write("{\\*\\blipuid ");
    out.Write(FormatBlipUid(shapeId));
    out.Write("}");
    out.WriteHex(bytes);
    out.Write("}}}");
}

int RtfTableCell::LineSpacingTwips() const {
    return LowestLineHeightTwips(format);
}

void RtfTableCell::Write(RtfOutputStream& out, const RtfWriteContext& context, int tableX, int tableY) const {
    // Every cell is a frame at its own place on the page: readers lay
    // positioned tables out in the text flow, one below the other, which
    // stacks cells that stand side by side on the page.
    out.Write("\\pard\\plain \\phpg\\posx");
    out.WriteTwips(tableX + x);
    out.Write("\\pvpg\\posy");
    out.WriteTwips(tableY + y);
    out.Write("\\absw");
    out.WriteTwips(width);
    // A negative frame height is an exact one.
    out.Write("\\absh");
    out.WriteTwips(-height);
    out.Write("\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0 ");
    WriteBorder(out, "\\brdrt", format.borders[kRtfTop]);
    WriteBorder(out, "\\brdrb", format.borders[kRtfBottom]);
    WriteBorder(out, "\\brdrl", format.borders[kRtfLeft]);
    WriteBorder(out, "\\brdrr", format.borders[kRtfRight]);
    if (!format.transparent) {
        out.Write("\\cbpat");
        out.WriteInt(format.fillColorIndex);
    }
    WriteBoxParagraph(out, context, format, height);
    out.Write("\\par");
}

int RtfTextBox::PitchTwips() const {
    return format.linePitch > 0 ? format.linePitch : -LowestLineHeightTwips(format);
}

void RtfTextBox::Place(int boxX, int boxWidth) {
    // Readers set the lines at the box's right side: the box is cut to the
    // width of its lines where the item's alignment puts them, as the page
    // turns the item's layout (the left one at the left side).
    const int lines =
        1 + static_cast<int>(std::count(format.text.Str().begin(), format.text.Str().end(), u'\n'));
    const int used = std::min(boxWidth, (lines * PitchTwips() + 19) / 20);
    const int free = boxWidth - used;
    x = boxX + (format.hAlign == 2 ? free : format.hAlign == 0 ? free / 2 : 0);
    width = used;
}

void RtfTextBox::Write(RtfOutputStream& out, const RtfWriteContext& context) const {
    WriteHeader(out);
    WriteProperty(out, "fLine", 0);
    // Top to bottom, the lines from right to left.
    if (vertical)
        WriteProperty(out, "txflTextFlow", 1);
    for (const char* inset : {"dxTextLeft", "dyTextTop", "dxTextRight", "dyTextBottom"})
        WriteProperty(out, inset, 0);
    out.Write("{\\shptxt \\pard\\plain ");
    if (vertical) {
        out.Write(format.vAlign == 1 ? "\\qc" : format.vAlign == 2 ? "\\qr" : "\\ql");
        // A negative line height is an exact one.
        out.Write("\\sl");
        out.WriteInt(-PitchTwips());
        out.Write("\\slmult0\\nowidctlpar");
        WriteRuns(out, format);
    } else if (!format.markupBlocks.empty()) {
        RtfMarkupWriter writer{out, format, LineSpans(format.text)};
        writer.Blocks(format.markupBlocks, 0, false);
        // The box's text ends in a paragraph, after a table an empty one.
        out.Write(format.markupBlocks.back().table ? "\\pard\\plain \\par}}}" : "}}}");
        return;
    } else {
        // The paragraph a frame of the box would hold.
        WriteBoxParagraph(out, context, format, height);
    }
    out.Write("\\par}}}");
}

void RtfTable::Write(RtfOutputStream& out, const RtfWriteContext& context) const {
    for (const RtfTableCell& cell : cells)
        if (cell.width > 0)
            cell.Write(out, context, x, y);
}

void RtfTable::ComputeSpans() {
    std::vector<int> columns;
    std::vector<int> rows;
    CollectEdges(cells, columns, rows);
    for (RtfTableCell& cell : cells) {
        cell.rowSpan = CountEdgesIn(rows, cell.y, cell.y + cell.height);
        cell.columnSpan = CountEdgesIn(columns, cell.x, cell.x + cell.width);
        const bool down = cell.rowSpan > 1;
        const bool across = cell.columnSpan > 1;
        cell.mergeState = down && across ? 3 : across ? 1 : down ? 2 : 0;
    }
}
