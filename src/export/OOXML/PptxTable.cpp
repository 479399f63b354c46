#include "export/OOXML/PptxTable.h"

#include <algorithm>
#include <array>
#include <set>

#include "export/OOXML/XlsxDocument.h"
#include "export/XLS/SortUniqueInts.h"
#include "platform/CheckedCast.h"
#include "platform/UnicodeText.h"
#include "supporter/XmlText.h"

namespace {

constexpr std::string_view kRowEnd = "\r\n";

int IndexOfValue(const std::vector<int>& sorted, int value) {
    return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
}

// Six lower-case hexadecimal digits red, green, blue, as ColorToRgbText
// writes them: written for every border of every cell, without printf.
void AppendRgb(XmlText& xml, COLORREF color) {
    constexpr char kDigits[] = "0123456789abcdef";
    char text[6];
    for (int i = 0; i < 3; ++i) {
        const unsigned byte = (color >> (8 * i)) & 0xFF;
        text[2 * i] = kDigits[byte >> 4];
        text[2 * i + 1] = kDigits[byte & 0xF];
    }
    xml.Raw(std::string_view(text, sizeof text));
}

void AppendColor(XmlText& xml, COLORREF color) {
    xml.Raw("<a:solidFill><a:srgbClr val=\"");
    AppendRgb(xml, color);
    xml.Raw("\"/></a:solidFill>");
}

// The text escaped as PptxEscapedText has it, copied only when it has an
// unpaired surrogate to mend.
void AppendEscapedText(XmlText& xml, std::u16string_view text) {
    if (!platform::HasLoneSurrogate(text)) {
        xml.Text(text);
        return;
    }
    std::u16string mended(text);
    platform::ReplaceLoneSurrogates(mended);
    xml.Text(std::u16string_view(mended));
}

const char* AlignmentName(int hAlign) {
    switch (hAlign) {
    case 1:
        return "ctr";
    case 2:
        return "r";
    case 3:
        return "just";
    default:
        // Codes without a name read as left: an empty value is invalid.
        return "l";
    }
}

const char* AnchorAttribute(int vAlign) {
    switch (vAlign) {
    case 1:
        return " anchor=\"ctr\"";
    case 2:
        return " anchor=\"b\"";
    default:
        return "";
    }
}

// The cell's text running downwards or upwards as the page draws it.
// Stacked letters are written as text turned down too: presentation readers
// lay a table cell's East Asian vertical text out across, and a cell turned
// down keeps Hangul upright and turns Latin letters, as the page does.
const char* VerticalAttribute(int direction) {
    switch (direction) {
    case 1:
    case 2:
        return " vert=\"vert\"";
    case 4:
        return " vert=\"vert270\"";
    default:
        return "";
    }
}

void AppendBorderLine(XmlText& xml, const char* element, const BorderLine& line) {
    // The line as wide as the page draws it: EMU per point.
    xml.Raw("<").Raw(element).Raw(" w=\"").Int(static_cast<long long>(line.thickness) * kPptxEmuPerPoint);
    xml.Raw("\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">");
    if (line.type == -1)
        xml.Raw("<a:noFill/>");
    else
        AppendColor(xml, line.color);
    xml.Raw("<a:prstDash val=\"").Raw(PptxDashName(line.type)).Raw("\"/><a:round/>");
    xml.Raw(
        "<a:headEnd type=\"none\" w=\"med\" len=\"med\"/><a:tailEnd type=\"none\" w=\"med\" len=\"med\"/>");
    xml.Raw("</").Raw(element).Raw(">");
}

// The XML of the last line written for each border element: the cells of a
// table mostly repeat their neighbours' borders.
class BorderLineCache {
public:
    void Append(XmlText& xml, size_t element, const char* name, const BorderLine& line) {
        Entry& entry = m_entries[element];
        if (!entry.valid || !(entry.line == line)) {
            XmlText made;
            AppendBorderLine(made, name, line);
            entry = Entry{true, line, made.Str()};
        }
        xml.Raw(entry.xml);
    }

private:
    struct Entry {
        bool valid = false;
        BorderLine line;
        std::string xml;
    };
    std::array<Entry, 6> m_entries;
};

// A paragraph's start with its alignment and line distance.
void AppendParagraphProperties(XmlText& xml, const PptxCellRecord& cell) {
    xml.Raw("<a:p><a:pPr algn=\"").Raw(AlignmentName(cell.hAlign));
    xml.Raw("\" latinLnBrk=\"1\"");
    if (cell.fontSize < 1 && cell.linePitch < 1) {
        xml.Raw("/>");
        return;
    }
    const long long pitch =
        cell.linePitch > 0 ? cell.linePitch : (static_cast<long long>(cell.lineSpace) + cell.fontSize) * 100;
    xml.Raw("><a:lnSpc><a:spcPts val=\"").Int(pitch);
    xml.Raw("\"/></a:lnSpc></a:pPr>");
}

void AppendParagraphStart(XmlText& xml, const PptxCellRecord& cell) {
    // The engine's lines are the cell's lines: a reader that wrapped them
    // again would give the cell more lines than its row holds.
    xml.Raw(cell.linePitch > 0 ? "<a:txBody><a:bodyPr wrap=\"none\"/>" : "<a:txBody><a:bodyPr/>");
    xml.Raw("<a:lstStyle/>");
    AppendParagraphProperties(xml, cell);
}

void AppendRunProperties(XmlText& xml, const PptxCellRecord& cell) {
    xml.Raw("<a:rPr lang=\"en-US\" altLang=\"ko-KR\"");
    xml.Raw((cell.style & 2) ? " b=\"1\"" : " b=\"0\"").Raw((cell.style & 1) ? " i=\"1\"" : " i=\"0\"");
    if (cell.underline)
        xml.Raw(" u=\"sng\"");
    if (cell.strikeOut)
        xml.Raw(" strike=\"sngStrike\"");
    if (cell.fontSize > 0)
        xml.Raw(" sz=\"").Int(static_cast<long long>(cell.fontSize) * 100).Raw("\"");
    // The characters as far apart as the page sets them: hundredths of a
    // point after each.
    if (cell.charSpacing != 0)
        xml.Raw(" spc=\"").Int(static_cast<long long>(cell.charSpacing) * 100).Raw("\"");
    xml.Raw(" dirty=\"0\" smtClean=\"0\">");
    AppendColor(xml, cell.textColor);
    if (cell.underline) {
        xml.Raw("<a:uFill>");
        AppendColor(xml, cell.underlineColor);
        xml.Raw("</a:uFill>");
    }
    if (!cell.face.IsEmpty()) {
        xml.Raw("<a:latin typeface=\"").Text(cell.face).Raw("\" pitchFamily=\"50\" charset=\"-127\"/>");
        xml.Raw("<a:ea typeface=\"").Text(cell.face).Raw("\" pitchFamily=\"50\" charset=\"-127\"/>");
    }
    xml.Raw("</a:rPr>");
}

// The text is one run, its line feeds kept inside the text element: the
// readers show each line of a multi-line cell on a line of its own.
void AppendRun(XmlText& xml, const PptxCellRecord& cell, std::u16string_view text) {
    xml.Raw("<a:r>");
    AppendRunProperties(xml, cell);
    xml.Raw("<a:t>");
    AppendEscapedText(xml, text);
    xml.Raw("</a:t></a:r>");
}

// One position of the table as written: the cell there (the table's own,
// not a copy) with its spans and merge kind.
struct PptxSlot {
    const PptxCellRecord* cell = nullptr;
    int rowSpan = 1;
    int columnSpan = 1;
    PptxMerge merge = PptxMerge::Plain;
};

void AppendCellXml(XmlText& xml, const PptxSlot& entry, BorderLineCache& borders) {
    const PptxCellRecord& cell = *entry.cell;
    switch (entry.merge) {
    case PptxMerge::Plain:
        xml.Raw("<a:tc>");
        break;
    case PptxMerge::ColumnSpan:
        xml.Raw("<a:tc gridSpan=\"").Int(entry.columnSpan).Raw("\">");
        break;
    case PptxMerge::RowSpan:
        xml.Raw("<a:tc rowSpan=\"").Int(entry.rowSpan).Raw("\">");
        break;
    case PptxMerge::BothSpans:
        xml.Raw("<a:tc gridSpan=\"").Int(entry.columnSpan).Raw("\" rowSpan=\"").Int(entry.rowSpan).Raw("\">");
        break;
    case PptxMerge::HorizontalPlaceholder:
        xml.Raw("<a:tc hMerge=\"1\">");
        break;
    case PptxMerge::VerticalPlaceholder:
        xml.Raw("<a:tc vMerge=\"1\">");
        break;
    case PptxMerge::BothPlaceholder:
        xml.Raw("<a:tc hMerge=\"1\" vMerge=\"1\">");
        break;
    }
    AppendParagraphStart(xml, cell);
    if (entry.merge >= PptxMerge::HorizontalPlaceholder) {
        xml.Raw(
            "<a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" dirty=\"0\"/></a:p></a:txBody><a:tcPr/></a:tc>");
        xml.Raw(kRowEnd);
        return;
    }
    if (cell.linePitch > 0) {
        // The engine's lines, each a paragraph of its own, so that every line
        // is set the same distance below the one before.
        std::u16string_view rest = cell.text.View();
        for (;;) {
            const size_t end = rest.find(u'\n');
            AppendRun(xml, cell, rest.substr(0, end));
            if (end == std::u16string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            xml.Raw("<a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" dirty=\"0\"/></a:p>");
            AppendParagraphProperties(xml, cell);
        }
    } else {
        AppendRun(xml, cell, cell.text.View());
    }
    xml.Raw("<a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" dirty=\"0\"/></a:p></a:txBody>");
    xml.Raw("<a:tcPr  ").Raw(AnchorAttribute(cell.vAlign)).Raw(VerticalAttribute(cell.textDirection));
    xml.Raw(" marL=\"").Int(static_cast<long long>(cell.marginLeft) * kPptxEmuPerPoint);
    xml.Raw("\" marR=\"").Int(static_cast<long long>(cell.marginRight) * kPptxEmuPerPoint);
    xml.Raw("\" marT=\"").Int(static_cast<long long>(cell.marginTop) * kPptxEmuPerPoint);
    xml.Raw("\" marB=\"").Int(static_cast<long long>(cell.marginBottom) * kPptxEmuPerPoint).Raw("\">");
    borders.Append(xml, 0, "a:lnL", cell.borders[kPptxSideLeft]);
    borders.Append(xml, 1, "a:lnR", cell.borders[kPptxSideRight]);
    borders.Append(xml, 2, "a:lnT", cell.borders[kPptxSideTop]);
    borders.Append(xml, 3, "a:lnB", cell.borders[kPptxSideBottom]);
    borders.Append(xml, 4, "a:lnTlToBr", cell.borders[kPptxSideDown]);
    borders.Append(xml, 5, "a:lnBlToTr", cell.borders[kPptxSideUp]);
    if (cell.transparent)
        xml.Raw("<a:noFill/>");
    else
        AppendColor(xml, cell.backColor);
    xml.Raw("</a:tcPr></a:tc>").Raw(kRowEnd);
}

// A grid position that no cell of the table covers still needs its own
// cell, or the row would have fewer cells than the grid has columns.
void AppendFillerCell(XmlText& xml) {
    xml.Raw("<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" "
            "dirty=\"0\"/></a:p></a:txBody><a:tcPr><a:noFill/></a:tcPr></a:tc>");
    xml.Raw(kRowEnd);
}

PptxTableCell MakePlaceholder(const PptxSlot& owner, PptxMerge kind) {
    PptxTableCell placeholder;
    const PptxCellRecord& from = *owner.cell;
    PptxCellRecord& cell = placeholder.cell;
    cell.x = from.x;
    cell.w = from.w;
    cell.hAlign = from.hAlign;
    cell.vAlign = from.vAlign;
    cell.fontSize = from.fontSize;
    cell.style = from.style;
    cell.face = from.face;
    cell.textColor = from.textColor;
    cell.transparent = from.transparent;
    cell.backColor = from.backColor;
    cell.borders = from.borders;
    cell.lineSpace = 1;
    if (owner.rowSpan > 1 && owner.columnSpan > 1) {
        placeholder.rowSpan = owner.rowSpan;
        placeholder.columnSpan = owner.columnSpan;
    }
    placeholder.merge = kind;
    return placeholder;
}

} // namespace

const char* PptxDashName(int lineType) {
    switch (lineType) {
    case 1:
        return "sysDot";
    case 2:
        return "dash";
    case 3:
        return "dashDot";
    default:
        return "solid";
    }
}

std::string PptxEscapedText(const CString& text) {
    // The shared escaping drops unpaired surrogates; a run keeps their place.
    XmlText xml;
    AppendEscapedText(xml, text.View());
    return xml.Str();
}

int PptxTableEmu(int points) {
    const int product = points * 10000;
    return platform::SaturatingCast<int>(static_cast<float>(product) * 1.268f);
}

PptxPageGrid BuildPptxPageGrid(const std::vector<std::unique_ptr<PptxCellRecord>>& cells) {
    PptxPageGrid grid;
    if (cells.empty())
        return grid;
    std::vector<int> xs, ys;
    xs.reserve(cells.size() * 2);
    ys.reserve(cells.size() * 2);
    for (const std::unique_ptr<PptxCellRecord>& cell : cells) {
        xs.push_back(cell->x);
        xs.push_back(cell->x + cell->w);
        ys.push_back(cell->y);
        ys.push_back(cell->y + cell->h);
    }
    grid.xs = SortUniqueInts(xs);
    grid.ys = SortUniqueInts(ys);
    grid.columns = static_cast<int>(grid.xs.size()) - 1;
    grid.rows = static_cast<int>(grid.ys.size()) - 1;
    grid.positions.assign(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows), nullptr);
    for (const std::unique_ptr<PptxCellRecord>& cell : cells) {
        const int c0 = IndexOfValue(grid.xs, cell->x), c1 = IndexOfValue(grid.xs, cell->x + cell->w);
        const int r0 = IndexOfValue(grid.ys, cell->y), r1 = IndexOfValue(grid.ys, cell->y + cell->h);
        for (int j = c0; j < c1; ++j)
            for (int i = r0; i < r1; ++i)
                grid.positions[static_cast<size_t>(j) * static_cast<size_t>(grid.rows) +
                               static_cast<size_t>(i)] = cell.get();
    }
    return grid;
}

namespace {

PptxRegion MakeRegion(int c0, int c1, int r0, int r1) {
    PptxRegion region;
    region.c0 = c0;
    region.c1 = c1;
    region.r0 = r0;
    region.r1 = r1;
    return region;
}

// Lets a run that starts inside an open region of the row above take over
// the columns where the same cell goes on from that row, splitting the
// region and the run there so that the cell stays inside one of them.
void SplitAtContinuedCells(const PptxPageGrid& grid, int row, std::vector<PptxRegion>& open, size_t p,
                           std::vector<PptxRegion>& runs, size_t s, int& a, int b, int t) {
    const int s0 = runs[s].c0, s1 = runs[s].c1, u0 = runs[s].r0, u1 = runs[s].r1;
    for (int l = s0, o = s0; l <= b; ++l, ++o) {
        if (grid.At(o, row) != grid.At(o, row - 1))
            continue;
        open[p].replaced = true;
        runs[s].r0 = t;
        if (a < l) {
            open.push_back(MakeRegion(a, l - 1, t, open[p].r1));
            open[p].c0 = l;
            a = l;
        }
        if (s0 < l) {
            runs.push_back(MakeRegion(s0, l - 1, u0, u1));
            runs[s].c0 = l;
        }
        const int from = o;
        for (int m = l + 1, next = from + 1; m <= b; ++m, ++next) {
            if (next < grid.columns && grid.At(next, row) == grid.At(o, row)) {
                l = m;
                o = next;
            }
        }
        if (l < b) {
            const int bottom = open[p].r1;
            open[p] = MakeRegion(l + 1, b, t, bottom);
            a = l + 1;
        }
        if (l < s1) {
            runs[s].c1 = l;
            runs.push_back(MakeRegion(l + 1, s1, u0, u1));
        }
    }
}

void CloseOpenRegions(std::vector<PptxRegion>& open, std::vector<PptxRegion>& result) {
    for (PptxRegion& region : open)
        if (!region.replaced)
            result.push_back(std::move(region));
    open.clear();
}

void CollectCandidates(const PptxPageGrid& grid, PptxRegion& region) {
    region.x = grid.xs[static_cast<size_t>(region.c0)];
    region.y = grid.ys[static_cast<size_t>(region.r0)];
    region.w = grid.xs[static_cast<size_t>(region.c1) + 1] - region.x;
    region.h = grid.ys[static_cast<size_t>(region.r1) + 1] - region.y;
    std::set<const PptxCellRecord*> met;
    for (int i = region.r0; i < grid.rows; ++i)
        for (int j = region.c0; j < grid.columns; ++j) {
            const PptxCellRecord* cell = grid.At(j, i);
            if (cell && met.insert(cell).second)
                region.candidates.push_back(cell);
        }
}

} // namespace

std::vector<PptxRegion> FindPptxTableRegions(const PptxPageGrid& grid) {
    std::vector<PptxRegion> open, runs, result;
    for (int i = 0; i < grid.rows; ++i) {
        for (int j = 0; j < grid.columns; ++j) {
            if (!grid.At(j, i))
                continue;
            if (j == 0 || !grid.At(j - 1, i))
                runs.push_back(MakeRegion(j, j, i, i));
            else
                runs.back().c1 = j;
        }
        const size_t n = open.size();
        for (size_t p = 0; p < n; ++p) {
            int a = open[p].c0;
            const int b = open[p].c1, t = open[p].r0;
            for (size_t s = 0; s < runs.size(); ++s) {
                const int s0 = runs[s].c0, s1 = runs[s].c1;
                if (s0 == a && s1 == b) {
                    runs[s].r0 = t;
                    open[p].replaced = true;
                    break;
                }
                if ((s1 < a) != (s0 < b) && a <= s0)
                    SplitAtContinuedCells(grid, i, open, p, runs, s, a, b, t);
            }
        }
        CloseOpenRegions(open, result);
        open = std::move(runs);
        runs.clear();
    }
    CloseOpenRegions(open, result);
    for (PptxRegion& region : result)
        CollectCandidates(grid, region);
    return result;
}

PptxTable::PptxTable(const PptxRegion& region, int leftOffset, int topOffset)
    : m_x(region.x), m_y(region.y), m_w(region.w), m_h(region.h), m_leftOffset(leftOffset),
      m_topOffset(topOffset) {
    for (const PptxCellRecord* cell : region.candidates) {
        if (m_x <= cell->x && cell->x + cell->w <= m_x + m_w && m_y <= cell->y &&
            cell->y + cell->h <= m_y + m_h) {
            PptxTableCell entry;
            entry.cell = *cell;
            m_cells.push_back(std::move(entry));
        }
    }
}

std::string PptxTable::BuildXml(int shapeId, int number) const {
    XmlText xml;
    AppendXml(xml, shapeId, number);
    return xml.Str();
}

void PptxTable::AppendXml(XmlText& xml, int shapeId, int number) const {
    if (m_cells.empty())
        return;
    std::vector<int> xs, ys;
    for (const PptxTableCell& entry : m_cells) {
        xs.push_back(entry.cell.x);
        xs.push_back(entry.cell.x + entry.cell.w);
        ys.push_back(entry.cell.y);
        ys.push_back(entry.cell.y + entry.cell.h);
    }
    xs = SortUniqueInts(xs);
    ys = SortUniqueInts(ys);
    const size_t width = xs.size();

    // The spans beside the cells: the cells themselves are not copied.
    std::vector<PptxSlot> cells(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const PptxCellRecord& c = m_cells[i].cell;
        PptxSlot& entry = cells[i];
        entry.cell = &c;
        entry.rowSpan = static_cast<int>(
            std::count_if(ys.begin(), ys.end(), [&](int v) { return c.y <= v && v < c.y + c.h; }));
        entry.columnSpan = static_cast<int>(std::count_if(
            xs.begin(), xs.end(), [&](int v) { return c.x <= v && v < c.x + c.w && v < m_x + m_w; }));
        if (entry.columnSpan >= 2)
            entry.merge = entry.rowSpan >= 2 ? PptxMerge::BothSpans : PptxMerge::ColumnSpan;
        else
            entry.merge = entry.rowSpan >= 2 ? PptxMerge::RowSpan : PptxMerge::Plain;
    }
    // The entries of the table's positions, row by row; placeholders are
    // kept here too and take the place of what a span covers.
    std::vector<const PptxSlot*> positions(width * ys.size(), nullptr);
    for (const PptxSlot& entry : cells) {
        const size_t r = static_cast<size_t>(IndexOfValue(ys, entry.cell->y));
        const size_t q = static_cast<size_t>(IndexOfValue(xs, entry.cell->x));
        positions[r * width + q] = &entry;
    }
    std::vector<std::unique_ptr<PptxTableCell>> placeholders;
    std::vector<std::unique_ptr<PptxSlot>> placeholderSlots;
    const auto place = [&](size_t r, size_t q, const PptxSlot& owner, PptxMerge kind) {
        if (r >= ys.size() || q >= width)
            return;
        placeholders.push_back(std::make_unique<PptxTableCell>(MakePlaceholder(owner, kind)));
        const PptxTableCell& made = *placeholders.back();
        placeholderSlots.push_back(
            std::make_unique<PptxSlot>(PptxSlot{&made.cell, made.rowSpan, made.columnSpan, made.merge}));
        positions[r * width + q] = placeholderSlots.back().get();
    };

    BorderLineCache borders;
    xml.Raw("<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"")
        .Int(shapeId)
        .Raw("\" name=\"표 ")
        .Int(number);
    xml.Raw("\"/><p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/>"
            "</p:nvGraphicFramePr>");
    xml.Raw("<p:xfrm><a:off x=\"").Int(PptxTableEmu(m_leftOffset + m_x)).Raw("\" y=\"");
    xml.Int(PptxTableEmu(m_topOffset + m_y)).Raw("\"/><a:ext cx=\"").Int(PptxTableEmu(m_w)).Raw("\" cy=\"");
    xml.Int(PptxTableEmu(m_h)).Raw("\"/></p:xfrm>");
    xml.Raw("<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"
            "<a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}"
            "</a:tableStyleId></a:tblPr><a:tblGrid>");
    for (size_t j = 0; j + 1 < width; ++j)
        xml.Raw("<a:gridCol w=\"").Int(PptxTableEmu(xs[j + 1] - xs[j])).Raw("\"/>");
    xml.Raw("</a:tblGrid>");
    for (size_t r = 0; r + 1 < ys.size(); ++r) {
        xml.Raw("<a:tr h=\"").Int(PptxTableEmu(ys[r + 1] - ys[r])).Raw("\">");
        for (size_t q = 0; q + 1 < width; ++q) {
            const PptxSlot* entry = positions[r * width + q];
            if (!entry || entry->cell->w <= 0) {
                AppendFillerCell(xml);
                continue;
            }
            const int rs = entry->rowSpan, cs = entry->columnSpan;
            if (entry->merge <= PptxMerge::BothSpans) {
                if (cs < 2 && rs > 1) {
                    for (int k = 1; k < rs; ++k)
                        place(r + static_cast<size_t>(k), q, *entry, PptxMerge::VerticalPlaceholder);
                } else if (cs >= 2 && rs < 2) {
                    for (int k = 1; k < cs; ++k)
                        place(r, q + static_cast<size_t>(k), *entry, PptxMerge::HorizontalPlaceholder);
                } else if (cs >= 2 && rs >= 2) {
                    for (int dr = 0; dr < rs; ++dr)
                        for (int dq = 0; dq < cs; ++dq)
                            if (dr != 0 || dq != 0)
                                place(r + static_cast<size_t>(dr), q + static_cast<size_t>(dq), *entry,
                                      PptxMerge::BothPlaceholder);
                }
            }
            AppendCellXml(xml, *entry, borders);
        }
        xml.Raw("</a:tr>").Raw(kRowEnd);
    }
    xml.Raw("</a:tbl></a:graphicData></a:graphic></p:graphicFrame>");
}
