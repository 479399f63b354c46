/*
 * Records a page's drawing calls for an RTF document. The setters keep a current state (font,
 * alignment, colours, borders), and each Add method combines it with the box it is given.
 * Pictures, lines, rectangles and ellipses go to the document at once, while texts wait in two
 * lists until FlushPage turns them into tables and text boxes. The fill is meant for one item:
 * drawing a shape, picture or text makes the device transparent again, whereas AddBoxFill and
 * AddBoxBorders leave the state alone.
 */
#include "export/RTF/RtfPageDevice.h"

#include <cmath>

#include "export/RTF/RtfDocument.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"

namespace {

// Report coordinates are truncated toward zero, as the other writers do.
int Truncate(double value) {
    // NaN would pass through the clamp unchanged, and infinity would become a huge coordinate;
    // both count as 0 instead.
    if (!std::isfinite(value))
        return 0;
    return platform::SaturatingCast<int>(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

// A cell without a face of its own (a picture's frame) takes the document's
// default font rather than a nameless entry of the font table.
int FontIndexOf(RtfDocument& document, const CString& face) {
    return face.IsEmpty() ? 0 : document.GetFontTable().AddFont(face);
}

} // namespace

RtfPageDevice::RtfPageDevice(CDC* reference, RtfDocument& document)
    : RtfCDC(reference), m_document(document) {}

RtfPageDevice::~RtfPageDevice() = default;

void RtfPageDevice::SetFont(const CString& face, int style, int size) {
    m_face = face;
    // Only the styles 1 to 3 are kept; any other value becomes 0.
    m_fontStyle = style >= 1 && style <= 3 ? style : 0;
    m_fontSize = size;
}

void RtfPageDevice::SetHAlign(int align) {
    // The codes are renumbered for the cell format: 1 becomes 0 (centred), 2 and 3 stay (right,
    // justified), and anything else becomes 1 (left).
    m_hAlign = align == 1 ? 0 : align == 2 ? 2 : align == 3 ? 3 : 1;
}

void RtfPageDevice::SetVAlign(int align) {
    m_vAlign = align == 1 ? 1 : align == 2 ? 2 : 0;
}

void RtfPageDevice::SetBackColor(COLORREF color) {
    m_fillColor = color;
    // A fill colour also makes the next item opaque, so it has to be set again for each filled
    // item.
    m_transparent = false;
}

void RtfPageDevice::SetBorder(const IBorderLines* border) {
    // The device's border registers are in BorderSide order.
    static_assert(std::tuple_size_v<decltype(m_borders)> == kBorderSideCount);
    BorderSideLines sides;
    if (border)
        border->FindBorderSides(sides);
    // Every side is rewritten, so a side that is not found is cleared and keeps nothing of the
    // previous border. Only sides that are found add their colour to the table.
    for (size_t side = 0; side < m_borders.size(); ++side) {
        const BorderLine& line = sides.lines[side];
        if (sides.found[side])
            m_borders[side] =
                RtfBorder{line.type, line.thickness, m_document.GetColorTable().AddColorRef(line.color)};
        else
            m_borders[side] = RtfBorder{};
    }
}

int RtfPageDevice::PlaceX(double x) const {
    // The fraction is dropped before the margin is added: 10.7 with a margin of 72 gives 82.
    return Truncate(x) + m_document.GetPageSetup().leftMargin;
}

int RtfPageDevice::PlaceY(double y) const {
    return Truncate(y) + m_document.GetPageSetup().topMargin;
}

// Cuts the text into runs that cover it without gaps. Style entries have an inclusive end and runs
// an exclusive one: for ten characters and one entry from 3 to 5, the runs are [0, 3), [3, 6) and
// [6, 10). The entries are taken as they come, so they must be in ascending order and must not
// overlap.
std::vector<RtfBlock> RtfPageDevice::SplitTextRuns(const CString& text, const IRichTextStyle* style) {
    std::vector<RtfBlock> runs;
    const int length = text.GetLength();
    // A stretch between entries has the device's current style, but its font and colour index stay
    // -1, so that it takes the cell's.
    auto plain = [&](int start, int end) {
        RtfBlock run;
        run.face = m_face;
        run.style = m_fontStyle;
        run.size = m_fontSize;
        run.underline = m_underline;
        run.strikeOut = m_strikeOut;
        run.start = start;
        run.end = end;
        return run;
    };
    if (!style) {
        // Without a style there is exactly one run, with its own font and colour index; an empty
        // text still gets the run [0, 0).
        RtfBlock run = plain(0, length);
        run.fontIndex = FontIndexOf(m_document, m_face);
        run.colorIndex = m_document.GetColorTable().AddColorRef(m_textColor);
        runs.push_back(run);
        return runs;
    }
    int next = 0;
    for (int i = 0; i < style->GetStyleCount(); ++i) {
        const TextStyleRun entry = style->GetStyle(i);
        if (entry.startindex > next)
            runs.push_back(plain(next, entry.startindex));
        RtfBlock run;
        run.face = entry.fontname;
        // An entry that names no face gets the index of the device's face, though its face field
        // stays empty.
        run.fontIndex = FontIndexOf(m_document, entry.fontname.IsEmpty() ? m_face : entry.fontname);
        // A colour of 0 counts as none set and leaves the run with the cell's text colour.
        run.colorIndex = entry.fontcolor == 0 ? -1 : m_document.GetColorTable().AddColorRef(entry.fontcolor);
        run.style = entry.fontstyle;
        run.size = entry.fontsize;
        run.underline = entry.underline;
        run.strikeOut = entry.strike;
        run.start = entry.startindex;
        run.end = entry.endindex + 1;
        runs.push_back(run);
        next = entry.endindex + 1;
    }
    if (length > next)
        runs.push_back(plain(next, length));
    return runs;
}

void RtfPageDevice::AddCell(int x, int y, int width, int height, const CString& text,
                            const IRichTextStyle* style, const EntryMargins& margins) {
    // A box without width or height adds no cell and enters no font or colour in the tables.
    if (width == 0 || height == 0)
        return;
    auto cell = std::make_unique<RtfTextCell>();
    cell->x = PlaceX(x);
    cell->y = PlaceY(y);
    cell->width = width;
    cell->height = height;
    RtfCellFormat& format = cell->format;
    format.fontIndex = FontIndexOf(m_document, m_face);
    format.textColorIndex = m_document.GetColorTable().AddColorRef(m_textColor);
    // The fill colour enters the table even for a transparent cell.
    format.fillColorIndex = m_document.GetColorTable().AddColorRef(m_fillColor);
    format.runs = SplitTextRuns(text, style);
    format.text = text;
    format.hAlign = m_hAlign;
    format.vAlign = m_vAlign;
    format.transparent = m_transparent;
    format.fontStyle = m_fontStyle;
    format.fontSize = m_fontSize;
    format.face = m_face;
    format.lineSpace = m_lineSpace;
    format.textSpace = m_textSpace;
    format.textWidth = m_textWidth;
    format.margins = {Truncate(margins.left), Truncate(margins.right), Truncate(margins.top),
                      Truncate(margins.bottom)};
    format.wordWrap = m_wordWrap;
    format.underline = m_underline;
    format.strikeOut = m_strikeOut;
    format.borders = m_borders;
    format.linePitch = m_linePitch;
    format.lineHeights = m_lineHeights;
    format.markupBlocks = m_markupBlocks;
    // A frame's text runs across only: vertical text is a text box with
    // the item's fill and border (a frame would hide it), which follows the
    // page's frames. So is a box with a diagonal side, whose lines readers
    // hide under a frame but not under a text box.
    // A text holding a table is a text box too: a frame holds paragraphs
    // only.
    const bool vertical = m_textDirection != 0 && !text.IsEmpty();
    // Vertical text counts only when there is some: an empty cell with a text direction stays a
    // frame unless a diagonal or a table in its text asks for a text box.
    if (vertical || IsDrawnBorder(m_borders[kRtfDiagonalUp]) || IsDrawnBorder(m_borders[kRtfDiagonalDown]) ||
        !m_markupBlocks.empty()) {
        // The format is moved out of the cell, which is then discarded, so this item never takes
        // part in cutting the page into tables.
        m_textBoxes.push_back({cell->x, cell->y, width, height, vertical, std::move(format)});
        m_transparent = true;
        return;
    }
    m_cells.push_back(std::move(cell));
    m_transparent = true;
}

void RtfPageDevice::AddText(int x, int y, int width, int height, const CString& text) {
    AddCell(x, y, width, height, text, nullptr, EntryMargins{});
}

void RtfPageDevice::AddText(double x, double y, double width, double height, const CString& text,
                            const IRichTextStyle* style, const EntryMargins& margins) {
    // Sizes are truncated before the zero test in AddCell, so a box 0.8 wide adds nothing.
    AddCell(Truncate(x), Truncate(y), Truncate(width), Truncate(height), text, style, margins);
}

// Judges a picture by its leading bytes alone. Data that is too short or of another kind gives no
// format, which makes AddImage convert it.
std::optional<RtfPictureFormat> RtfPageDevice::PictureFormatOf(const std::vector<uint8_t>& bytes) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()))
        return RtfPictureFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return RtfPictureFormat::Jpeg;
    return std::nullopt;
}

void RtfPageDevice::AddImage(int x, int y, int width, int height, const CString& extension,
                             std::vector<uint8_t> bytes) {
    (void)extension;
    // Line spacing is reset even when the picture turns out to be empty or unreadable.
    m_lineSpace = 0;
    if (width != 0 && height != 0 && !bytes.empty()) {
        std::optional<RtfPictureFormat> format = PictureFormatOf(bytes);
        if (!format) {
            CxImage picture;
            std::vector<uint8_t> png;
            // Other formats are decoded and encoded again as PNG. If either step fails, the format
            // stays unset and the picture is left out without an error.
            if (picture.Decode(bytes.data(), bytes.size()) && picture.Encode(png, CXIMAGE_FORMAT_PNG)) {
                bytes = std::move(png);
                format = RtfPictureFormat::Png;
            }
        }
        if (format)
            m_document.AddImage(PlaceX(x), PlaceY(y), width, height, *format, std::move(bytes));
    }
    m_transparent = true;
}

void RtfPageDevice::AddLine(double x, double y, double width, double height, int direction, int lineType,
                            int thickness, int startArrow, int endArrow) {
    m_lineSpace = 0;
    // The line is drawn in the current text colour, passed as a colour value and not as a table
    // index. A thickness of 3 becomes 6 quarter points, that is 1.5 points.
    m_document.AddLine(PlaceX(x), PlaceY(y), Truncate(width), Truncate(height), direction != 0, lineType,
                       ShapeLineWidthOf(thickness), m_textColor, startArrow, endArrow);
    m_transparent = true;
}

void RtfPageDevice::AddRect(double x, double y, double width, double height, int lineType, int thickness) {
    m_lineSpace = 0;
    m_document.AddRect(PlaceX(x), PlaceY(y), Truncate(width), Truncate(height), lineType,
                       ShapeLineWidthOf(thickness), m_textColor, m_transparent, m_fillColor, m_cornerRadius);
    m_transparent = true;
    // The corner radius holds for one rectangle; the next has square corners unless it is set
    // again.
    m_cornerRadius = 0;
}

void RtfPageDevice::AddEllipse(double x, double y, double width, double height, int lineType, int thickness) {
    m_lineSpace = 0;
    m_document.AddEllipse(PlaceX(x), PlaceY(y), Truncate(width), Truncate(height), lineType,
                          ShapeLineWidthOf(thickness), m_textColor, m_transparent, m_fillColor);
    m_transparent = true;
}

void RtfPageDevice::AddBoxFill(double x, double y, double width, double height) {
    // The fill stays set afterwards, so a text cell added next for the same box is still opaque.
    if (!m_transparent && Truncate(width) != 0 && Truncate(height) != 0)
        m_document.AddBoxFill(PlaceX(x), PlaceY(y), Truncate(width), Truncate(height),
                              m_document.GetColorTable().AddColorRef(m_fillColor));
}

void RtfPageDevice::AddBoxBorders(double x, double y, double width, double height) {
    if (Truncate(width) != 0 && Truncate(height) != 0)
        m_document.AddBoxBorders(PlaceX(x), PlaceY(y), Truncate(width), Truncate(height), m_borders);
}

// Ends a page: the waiting cells become tables, then the waiting text boxes follow. Both lists are
// left empty for the next page, while font, colours and borders carry over.
void RtfPageDevice::FlushPage() {
    std::vector<GridCell*> cells;
    cells.reserve(m_cells.size());
    for (const std::unique_ptr<RtfTextCell>& cell : m_cells)
        cells.push_back(cell.get());
    PageCellGrid grid;
    for (const GridTable& table : grid.Build(cells))
        m_document.AddTable(table);
    // The grid works on plain pointers into this list, so the cells must live until the last table
    // has been handed over.
    m_cells.clear();
    // After the frames, which readers would draw over them.
    for (PendingTextBox& box : m_textBoxes)
        m_document.AddTextBox(box.x, box.y, box.width, box.height, std::move(box.format), box.vertical);
    m_textBoxes.clear();
}
