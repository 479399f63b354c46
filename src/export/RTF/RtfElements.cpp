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

const char* BorderStyleWord(int style) {
    switch (style) {
    case 1:
        return "\\brdrth";
    case 2:
        return "\\brdrdot";
    case 3:
        return "\\brdrdash";
    case 4:
        return "\\brdrdashd";
    case 5:
        return "\\brdrdashdd";
    default:
        return "\\brdrs";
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
    out.WriteInt(2 * EffectiveSize(run.size == -1 ? cell.fontSize : run.size));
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
    out.Write(
        "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz");
    out.WriteInt(zOrder);
    out.Write("\\shplid");
    out.WriteInt(shapeId);
    WriteProperty(out, "shapeType", shapeType);
    if (lineStyle != -1 && lineWidth > 0) {
        WriteProperty(out, "fLine", 1);
        WriteProperty(out, "lineColor", lineColor);
        WriteProperty(out, "lineDashing", lineStyle);
        WriteProperty(out, "lineWidth", static_cast<long long>(lineWidth) * 3175);
    }
    // Black is a fill like any other; only "none" leaves the shape empty.
    if (!transparent && fillColor != static_cast<COLORREF>(-1)) {
        WriteProperty(out, "fillColor", fillColor);
        WriteProperty(out, "fFilled", 1);
    }
    WriteProperty(out, "posrelh", 1);
    WriteProperty(out, "posrelv", 1);
    WriteProperty(out, "fBehindDocument", 1);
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

RtfTableCell RtfTableCell::MakeContinuation() const {
    RtfTableCell next;
    next.x = x;
    next.width = width;
    next.format.hAlign = format.hAlign;
    next.format.vAlign = format.vAlign;
    next.format.textColorIndex = format.textColorIndex;
    next.format.fillColorIndex = format.fillColorIndex;
    next.format.fontIndex = format.fontIndex;
    next.format.fontSize = format.fontSize;
    next.format.fontStyle = format.fontStyle;
    next.format.transparent = format.transparent;
    next.format.borders = format.borders;
    next.mergeState = 5;
    return next;
}

int RtfTableCell::LineSpacingTwips() const {
    int lowest = LineHeightTwips(format.lineSpace, EffectiveSize(format.fontSize), format.face);
    for (const RtfBlock& run : format.runs) {
        const int size = EffectiveSize(run.size == -1 ? format.fontSize : run.size);
        lowest = std::min(lowest, LineHeightTwips(format.lineSpace, size, run.face));
    }
    return lowest;
}

void RtfTableCell::Write(RtfOutputStream& out, const RtfWriteContext& context) const {
    if (mergeState == 2 || mergeState == 3)
        out.Write("\\clvmgf");
    else if (mergeState == 5)
        out.Write("\\clvmrg");
    out.Write("\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddfr3 ");
    out.Write(format.vAlign == 1 ? "\\clvertalc" : format.vAlign == 2 ? "\\clvertalb" : "\\clvertalt");
    WriteBorder(out, "\\clbrdrt", format.borders[kRtfTop]);
    WriteBorder(out, "\\clbrdrb", format.borders[kRtfBottom]);
    WriteBorder(out, "\\clbrdrl", format.borders[kRtfLeft]);
    WriteBorder(out, "\\clbrdrr", format.borders[kRtfRight]);
    WriteBorder(out, "\\cldgll", format.borders[kRtfDiagonalUp]);
    WriteBorder(out, "\\cldglu", format.borders[kRtfDiagonalDown]);
    if (!format.transparent) {
        out.Write("\\clcbpat");
        out.WriteInt(format.fillColorIndex);
    }
    out.Write("\\clftsWidth3\\clwWidth");
    out.WriteTwips(width);
    out.Write(" \\cellx");
    // Cell edges count from the row's left edge, which \tposx places.
    out.WriteTwips(x + width);
    const int length = format.text.GetLength();
    bool first = true;
    for (const RtfBlock& run : format.runs) {
        if (first) {
            out.Write("\\pard\\plain ");
            if (context.rightToLeft)
                out.Write("\\rtlpar ");
            out.Write(AlignmentWord(format.hAlign));
            out.Write(" \\li0\\ri0\\sl");
            out.WriteInt(LineSpacingTwips());
            out.Write("\\slmult0\\nowidctlpar\\intbl");
            if (format.wordWrap == 0)
                out.Write("\\nowwrap");
            out.Write("\\expnd0\\expndtw-3");
            first = false;
        } else {
            out.Write("\\intbl\\plain ");
        }
        WriteRunFormat(out, format, run);
        out.Write(" ");
        const int start = std::clamp(run.start, 0, length);
        const int end = std::clamp(run.end, start, length);
        if (end > start)
            out.WriteText(format.text.Mid(start, end - start));
    }
    out.Write("\\cell ");
}

void RtfTable::Write(RtfOutputStream& out, const RtfWriteContext& context) const {
    if (cells.empty())
        return;
    std::vector<int> columns;
    std::vector<int> rows;
    CollectEdges(cells, columns, rows);
    const size_t nColumns = columns.size();
    const size_t nRows = rows.size();
    // Each cell at the grid position of its top-left corner; the cells that
    // continue a row span below it are made while the rows are written.
    std::vector<const RtfTableCell*> grid(nRows * nColumns, nullptr);
    auto at = [&](size_t row, size_t column) -> const RtfTableCell*& {
        return grid[row * nColumns + column];
    };
    for (const RtfTableCell& cell : cells) {
        const size_t row =
            static_cast<size_t>(std::lower_bound(rows.begin(), rows.end(), cell.y) - rows.begin());
        const size_t column =
            static_cast<size_t>(std::lower_bound(columns.begin(), columns.end(), cell.x) - columns.begin());
        if (!at(row, column))
            at(row, column) = &cell;
    }
    std::vector<std::unique_ptr<RtfTableCell>> continuations;
    for (size_t i = 0; i + 1 < nRows; ++i) {
        out.Write("\\trowd\\trrh");
        out.WriteTwips(-(rows[i + 1] - rows[i]));
        out.Write("\\trgaph");
        out.WriteTwips(gap);
        if (context.rightToLeft)
            out.Write("\\ltrrow");
        out.Write("\\trleft");
        out.WriteTwips(-leftIndent);
        if (keepRows)
            out.Write("\\trkeep");
        out.Write("\\trftsWidth3\\trwWidth");
        out.WriteTwips(width);
        out.Write("\\tpvpg\\tphpg\\tposx");
        out.WriteTwips(x);
        out.Write("\\tposy");
        out.WriteTwips(y);
        // What a row's cells leave open (where drawn-over cells left a hole)
        // gets an empty cell, so that the cells after it keep their place.
        int covered = x;
        for (size_t j = 0; j + 1 < nColumns; ++j) {
            const RtfTableCell* cell = at(i, j);
            const int left = x + columns[j];
            if (!cell || cell->width <= 0 || left < covered) {
                if (!cell && left >= covered && columns[j + 1] + x > covered) {
                    RtfTableCell filler;
                    filler.x = columns[j];
                    filler.width = columns[j + 1] - columns[j];
                    filler.Write(out, context);
                    covered = x + columns[j + 1];
                }
                continue;
            }
            if (cell->rowSpan > 1) {
                for (size_t k = i + 1; k < i + static_cast<size_t>(cell->rowSpan) && k + 1 < nRows; ++k) {
                    continuations.push_back(std::make_unique<RtfTableCell>(cell->MakeContinuation()));
                    at(k, j) = continuations.back().get();
                }
            }
            cell->Write(out, context);
            covered = x + cell->x + cell->width;
        }
        out.Write("\\row ");
    }
    out.Write("\\pard\\plain \\rtlch\\fcs1 \\af1\\afs16 \\ltrch\\fcs0 \\f1\\fs2 \\par");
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
