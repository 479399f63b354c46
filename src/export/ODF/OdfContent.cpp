#include "export/ODF/OdfContent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "export/ODF/OdfPackage.h"
#include "platform/CheckedCast.h"
#include "platform/HexDigits.h"
#include "supporter/XmlSpool.h"

CString OdfNumbered(const char* prefix, size_t number) {
    return CString(prefix) + FormatString(CString("%d"), static_cast<int>(number));
}

const CString& OdfStyleNames::Of(size_t index) {
    while (m_names.size() <= index)
        m_names.push_back(OdfNumbered(m_prefix, m_names.size() + m_first));
    return m_names[index];
}

int OdfPoints(double value) {
    constexpr int kLimit = std::numeric_limits<int>::max() / 2;
    if (!std::isfinite(value))
        return 0;
    if (value >= kLimit)
        return kLimit;
    if (value <= -kLimit)
        return -kLimit;
    return platform::SaturatingCast<int>(value);
}

void AppendOdfColor(XmlText& xml, COLORREF color) {
    const unsigned parts[] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    char text[8] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = platform::kLowerHexDigits[parts[i] >> 4];
        text[2 + 2 * i] = platform::kLowerHexDigits[parts[i] & 0xF];
    }
    xml.Raw(std::string_view(text, 7));
}

const char* OdfBorderWord(int code) {
    switch (code) {
    // The line type plus one: 2 dotted, 3 dashed, 4 dash-dot.
    case 2:
        return "dotted";
    case 3:
    case 4:
        return "dashed";
    default:
        return "solid";
    }
}

void AppendOdfBorder(XmlText& xml, const OdfBorderLine& line, OdfBorderWidth width) {
    if (line.type == 0) {
        xml.Raw("none");
        return;
    }
    width(xml, line.thickness);
    xml.Raw(" ").Raw(OdfBorderWord(line.type)).Raw(" ");
    AppendOdfColor(xml, line.color);
}

void AppendOdfBorderSides(XmlText& xml, const OdfBorderLines& lines, OdfBorderWidth width) {
    xml.Raw(" fo:border-right=\"");
    AppendOdfBorder(xml, lines[kOdfRight], width);
    xml.Raw("\" fo:border-left=\"");
    AppendOdfBorder(xml, lines[kOdfLeft], width);
    xml.Raw("\" fo:border-bottom=\"");
    AppendOdfBorder(xml, lines[kOdfBottom], width);
    xml.Raw("\" fo:border-top=\"");
    AppendOdfBorder(xml, lines[kOdfTop], width);
    xml.Raw("\"");
}

void AppendOdfFontWeightAndStyle(XmlText& xml, int style) {
    if (style == 1 || style == 3)
        xml.Raw(
            " style:font-weight-complex=\"bold\" style:font-weight-asian=\"bold\" fo:font-weight=\"bold\"");
    if (style == 2 || style == 3)
        xml.Raw(" style:font-style-complex=\"italic\" style:font-style-asian=\"italic\" "
                "fo:font-style=\"italic\"");
}

const char* OdfWritingMode(int textDirection) {
    switch (textDirection) {
    case 1:
    case 2:
        return "tb-rl";
    case 4:
        return "bt-lr";
    default:
        return nullptr;
    }
}

OdfCellAlignments OdfTurnedAlignments(int textDirection, int hAlign, int vAlign) {
    if (!OdfWritingMode(textDirection))
        return {hAlign, vAlign};
    // Text running upwards starts at the bottom and its first column is at
    // the left; text running downwards the other way round.
    const bool up = textDirection == 4;
    const int along = vAlign == 1 ? 1 : vAlign == 3 ? 3 : (vAlign == 0) != up ? 0 : 2;
    const int across = hAlign == 1 ? 1 : (hAlign == 2) != up ? 0 : 2;
    return {along, across};
}

void AppendOdfStroke(XmlText& xml, int lineType) {
    static const char* const kDashes[] = {nullptr, "Dot", "Dash", "Chain"};
    if (lineType >= 1 && lineType <= 3)
        xml.Raw("draw:stroke=\"dash\" draw:stroke-dash=\"").Raw(kDashes[lineType]).Raw("\"");
    else
        xml.Raw("draw:stroke=\"solid\"");
}

void AppendOdfPageMargins(XmlText& xml, const OdfPageSetup& setup, OdfLength length) {
    xml.Raw(" fo:margin-bottom=\"");
    length(xml, setup.bottomMargin);
    xml.Raw("\" fo:margin-left=\"");
    length(xml, setup.leftMargin);
    xml.Raw("\" fo:margin-right=\"");
    length(xml, setup.rightMargin);
    xml.Raw("\" fo:margin-top=\"");
    length(xml, setup.topMargin);
    xml.Raw("\"");
}

void AppendOdfStrokeDashes(XmlText& xml) {
    xml.Raw("<draw:stroke-dash draw:name=\"Dot\" draw:style=\"round\" draw:dots1=\"1\" "
            "draw:dots1-length=\"0.2pt\" draw:distance=\"2pt\"/>"
            "<draw:stroke-dash draw:name=\"Dash\" draw:style=\"rect\" draw:dots1=\"1\" "
            "draw:dots1-length=\"6pt\" draw:distance=\"3pt\"/>"
            "<draw:stroke-dash draw:name=\"Chain\" draw:style=\"rect\" draw:dots1=\"1\" "
            "draw:dots1-length=\"6pt\" draw:dots2=\"1\" draw:dots2-length=\"0.2pt\" draw:distance=\"3pt\"/>");
}

void AppendOdfTextLine(XmlText& xml, std::u16string_view line, bool tabAsCharacter) {
    size_t i = 0;
    size_t plain = 0;
    auto flush = [&](size_t end) {
        if (end > plain)
            xml.Text(line.substr(plain, end - plain));
    };
    while (i < line.size()) {
        if (line[i] == u'\t') {
            flush(i);
            xml.Raw(tabAsCharacter ? "&#9;" : "<text:tab/>");
            plain = ++i;
        } else if (line[i] == u' ') {
            size_t end = i;
            while (end < line.size() && line[end] == u' ')
                ++end;
            const size_t count = end - i;
            const bool inner = i > 0 && end < line.size() && line[end] != u'\t';
            if (count == 1 && inner) {
                i = end;
                continue;
            }
            flush(i);
            size_t elements = count;
            if (inner) {
                xml.Raw(" ");
                --elements;
            }
            xml.Raw("<text:s");
            if (elements > 1)
                xml.Raw(" text:c=\"").Int(static_cast<long long>(elements)).Raw("\"");
            xml.Raw("/>");
            plain = i = end;
        } else if (line[i] == u'\r') {
            flush(i);
            plain = ++i;
        } else {
            ++i;
        }
    }
    flush(line.size());
}

OdfBox NormalizedOdfBox(int x, int y, int width, int height) {
    // Sizes reach here truncated from doubles; the lowest int has no
    // positive counterpart.
    constexpr int kLowest = std::numeric_limits<int>::min();
    OdfBox box{x, y, width == kLowest ? 0 : width, height == kLowest ? 0 : height};
    if (box.width < 0) {
        box.x += box.width;
        box.width = -box.width;
    }
    if (box.height < 0) {
        box.y += box.height;
        box.height = -box.height;
    }
    return box;
}

bool SaveOdfPicture(OdfPackage& package, int& count, const CxImage& picture, CString& name,
                    CString& firstError, const char* prefix) {
    name = OdfNumbered(prefix, static_cast<size_t>(++count));
    CString error;
    if (package.TryAddPicture(picture, name, error))
        return true;
    if (firstError.IsEmpty())
        firstError = error;
    return false;
}

OdfShape NormalizedOdfShape(const OdfShape& shape) {
    OdfShape copy = shape;
    copy.thickness = std::max(0, shape.thickness);
    copy.cornerRadius = std::max(0, shape.cornerRadius);
    if (copy.kind != OdfShape::Kind::Line) {
        const OdfBox box = NormalizedOdfBox(shape.x, shape.y, shape.width, shape.height);
        copy.x = box.x;
        copy.y = box.y;
        copy.width = box.width;
        copy.height = box.height;
    }
    return copy;
}

std::vector<int> OdfCellEdges(const std::vector<const GridCell*>& cells, bool columns) {
    std::vector<int> edges;
    edges.reserve(cells.size() * 2);
    for (const GridCell* cell : cells) {
        const int start = columns ? cell->x : cell->y;
        edges.push_back(start);
        edges.push_back(start + (columns ? cell->width : cell->height));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

namespace {

int EdgeIndex(const std::vector<int>& edges, int value) {
    return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

} // namespace

OdfCellGrid::OdfCellGrid(const std::vector<const GridCell*>& cells)
    : OdfCellGrid(cells, OdfCellEdges(cells, true), OdfCellEdges(cells, false)) {}

OdfCellGrid::OdfCellGrid(const std::vector<const GridCell*>& cells, std::vector<int> columnEdges,
                         std::vector<int> rowEdges)
    : m_columnEdges(std::move(columnEdges)), m_rowEdges(std::move(rowEdges)),
      m_columns(std::max(0, static_cast<int>(m_columnEdges.size()) - 1)),
      m_rows(std::max(0, static_cast<int>(m_rowEdges.size()) - 1)), m_spans(cells.size()) {
    for (size_t k = 0; k < cells.size(); ++k) {
        const GridCell& cell = *cells[k];
        if (cell.width <= 0 || cell.height <= 0)
            continue;
        OdfGridSpan& span = m_spans[k];
        span.column = EdgeIndex(m_columnEdges, cell.x);
        span.row = EdgeIndex(m_rowEdges, cell.y);
        span.columns = EdgeIndex(m_columnEdges, cell.x + cell.width) - span.column;
        span.rows = EdgeIndex(m_rowEdges, cell.y + cell.height) - span.row;
    }
    ClaimSlots();
}

OdfCellGrid::OdfCellGrid(int columns, int rows, std::vector<OdfGridSpan> spans)
    : m_columns(std::max(0, columns)), m_rows(std::max(0, rows)), m_spans(std::move(spans)) {
    ClaimSlots();
}

void OdfCellGrid::ClaimSlots() {
    m_intact.assign(m_spans.size(), true);
    m_owner.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), -1);
    for (size_t k = 0; k < m_spans.size(); ++k) {
        const OdfGridSpan& span = m_spans[k];
        // A cell without slots has nothing to keep.
        if (span.columns <= 0 || span.rows <= 0)
            m_intact[k] = false;
        for (int r = span.row; r < span.row + span.rows; ++r)
            for (int c = span.column; c < span.column + span.columns; ++c)
                m_owner[static_cast<size_t>(r) * m_columns + c] = static_cast<int>(k);
    }
    for (size_t k = 0; k < m_spans.size(); ++k) {
        const OdfGridSpan& span = m_spans[k];
        for (int r = span.row; r < span.row + span.rows; ++r)
            for (int c = span.column; c < span.column + span.columns; ++c)
                if (m_owner[static_cast<size_t>(r) * m_columns + c] != static_cast<int>(k))
                    m_intact[k] = false;
    }
}

OdfCellGrid::Slot OdfCellGrid::GetSlot(int row, int column) const {
    Slot slot;
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return slot;
    const int k = m_owner[static_cast<size_t>(row) * m_columns + column];
    if (k < 0)
        return slot;
    const OdfGridSpan& span = m_spans[static_cast<size_t>(k)];
    const bool intact = m_intact[static_cast<size_t>(k)];
    if (span.row != row || span.column != column) {
        // What is left of a cell drawn over is an empty slot.
        if (intact) {
            slot.kind = SlotKind::Covered;
            slot.cell = k;
        }
        return slot;
    }
    slot.kind = SlotKind::Cell;
    slot.cell = k;
    if (intact) {
        slot.rowSpan = span.rows;
        slot.columnSpan = span.columns;
    }
    return slot;
}

bool TakeOdfSpool(XmlSpool& spool, XmlText& xml, CString& error) {
    if (xml.GetDeflater() != nullptr)
        return spool.JoinInto(xml, error);
    return spool.ReadBack(
        [&xml](std::string_view text, CString&) {
            xml.Raw(text);
            return true;
        },
        error);
}

bool CommitOdfSpool(XmlSpool& spool, std::string& scratch, CString& error) {
    XmlText& xml = spool.Xml();
    const size_t held = xml.Str().size();
    if (held >= kOdfSpoolPiece) {
        const uint64_t made = spool.GetTextSize() - held;
        const size_t room = kOdfDeflaterChunk - static_cast<size_t>(made % kOdfDeflaterChunk);
        if (held > room) {
            scratch.assign(xml.Str(), room, std::string::npos);
            xml.Truncate(room);
            if (!xml.Flush(error))
                return false;
            xml.Raw(scratch);
        }
    }
    return spool.Commit(error);
}
