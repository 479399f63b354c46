#pragma once
// The state the text, spreadsheet and presentation device contexts keep
// from item to item (font, colours, alignments, flags, border sides), and
// what the text and presentation ones make of lines and rectangles. `Base` is the drawing layer's device
// class of the format.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "export/ODF/OdfContent.h"
#include "export/ODF/OdfShapeEntries.h"
#include "output/BorderLines.h"
#include "output/CheckBoxMark.h"
#include "output/DeviceShapes.h"
#include "output/MarkupTextBlocks.h"
#include "output/ShapeEntryHelpers.h"
#include "output/WriterDeviceContexts.h"

template <class Base> class OdfPageState : public Base {
public:
    explicit OdfPageState(CDC* reference) : Base(reference) {}

    void SetFont(const CString& face, int style, int size) override {
        m_face = face;
        m_fontStyle = style;
        m_fontSize = size;
    }
    void SetFontColor(COLORREF color) override { m_fontColor = color; }
    void SetHAlign(int align) override { m_hAlign = align; }
    void SetVAlign(int align) override { m_vAlign = align; }
    // A back colour makes the next cell opaque.
    void SetBackColor(COLORREF color) override {
        m_backColor = color;
        m_transparent = 0;
    }
    void SetTransparent(int transparent) override { m_transparent = transparent; }
    void SetBorder(const IBorderLines* border) override {
        static_assert(std::tuple_size_v<OdfBorderLines> == kBorderSideCount);
        // A side the map lacks has no line, rather than the previous item's.
        BorderSideLines sides;
        if (border)
            border->FindBorderSides(sides);
        for (size_t side = 0; side < m_lines.size(); ++side) {
            const BorderLine& line = sides.lines[side];
            m_lines[side] = sides.found[side] ? OdfBorderLine{line.type + 1, line.thickness, line.color}
                                              : OdfBorderLine{};
        }
    }
    void SetUnderline(int underline) override { m_underline = underline; }
    void SetTextDirection(int direction) override { m_textDirection = direction; }
    void SetStrikeOut(int strike) override { m_strikeOut = strike; }

    int GetTransparent() const { return m_transparent; }

    // The text entries of the text and presentation documents: the engine's
    // own lines, the author's text too, each line a paragraph of its cell, so
    // that a reader shows the lines the report has instead of wrapping the
    // text again; a cross table's value and vertical text (whose engine lines
    // are cut for a horizontal box) whole; a picture's frame is an empty cell
    // without a fill.
    static TextEntryLayout DocumentTextEntryLayout(const PageTextEntry& entry) {
        return entry.tableCell || entry.item.textDirection != 0 ? TextEntryLayout::None
                                                                : TextEntryLayout::Text;
    }
    void AddDocumentTextEntry(const PageTextEntry& entry) {
        const EntryBox& box = entry.box;
        if (entry.pictureFrame) {
            this->LoadFrameEntryState(entry);
            this->AddText(box.left, box.top, box.width, box.height, CString(), EntryMargins{});
            return;
        }
        this->LoadTextEntryState(entry);
        // The engine's own lines keep its distance, so that they stand where
        // the page has them and as many fit the box: each line as tall as the
        // engine's line box, the item's spacing above every line but the
        // first. (A reader sets the extra height of a taller fixed line above
        // its text, which would put the first line lower than the page.)
        // Marked-up lines the same way, each as tall as the page has that
        // line (the height of its largest run; the item's spacing is not
        // among them). Other lines set apart by the item's spacing keep the
        // font size and the spacing.
        const ZelItemRecord& item = entry.item;
        const float pitch = this->GetWrappedLinePitch();
        this->SetWrappedLinePitch(0);
        const bool engineLines = DocumentTextEntryLayout(entry) == TextEntryLayout::Text && !entry.markup;
        CString source = this->TextEntrySource(entry);
        if (entry.markup && TakeMarkupLines(source)) {
            m_lineHeight = 0;
        } else if (pitch > 0 && engineLines) {
            const int whole = static_cast<int>(std::lround(pitch));
            m_lineGap = std::clamp(item.lineSpace, 0, std::max(whole - 1, 0));
            m_lineHeight = whole - m_lineGap;
        } else {
            m_lineHeight = item.lineSpace > 0 && item.fontSize > 0 ? item.fontSize + item.lineSpace : 0;
        }
        this->ClearMarkupLines();
        const CString text = WithCheckBoxMark(entry, source);
        this->AddText(box.left, box.top, box.width, box.height, text, WithSideInsets(entry.margins));
        m_lineHeight = 0;
        m_lineGap = 0;
        m_lineHeights.clear();
        m_lineRuns.clear();
        m_markupBlocks.clear();
    }
    // Marked-up text holding a table, on a slide, which nests no table in a
    // text box: each piece where the page shows it (MarkupSlidePieces), so
    // that the table's cells become cells of the slide's own table and the
    // lines around it boxes above and below. False, with nothing added, for
    // text without a table.
    bool AddMarkupSlidePieces(const PageTextEntry& entry) {
        if (entry.pictureFrame || !entry.markup || DocumentTextEntryLayout(entry) != TextEntryLayout::Text)
            return false;
        if (!this->GetMarkupLinesText(this->TextEntrySource(entry)))
            return false;
        const std::vector<MarkupTextLine>& lines = this->GetMarkupLines();
        const std::vector<MarkupPiece> pieces = MarkupSlidePieces(lines, entry.box.left, entry.box.width);
        if (pieces.empty())
            return false;
        this->LoadTextEntryState(entry);
        this->SetWrappedLinePitch(0);
        const EntryMargins item = WithSideInsets(entry.margins);
        // The pieces stand where the page has them: the item's border and
        // vertical place are not theirs.
        m_vAlign = 0;
        const int transparent = m_transparent;
        const COLORREF back = m_backColor;
        for (const MarkupPiece& piece : pieces) {
            for (const size_t k : piece.lines) {
                m_lineHeights.push_back(lines[k].height);
                m_lineRuns.push_back(lines[k].runs);
            }
            m_lineHeight = 0;
            // A table cell keeps the page's rules and fill.
            const OdfBorderLine rule = piece.ruled ? OdfBorderLine{1, 1, kMarkupRuleColor} : OdfBorderLine{};
            m_lines = OdfBorderLines{rule, rule, rule, rule};
            m_transparent = piece.fill == static_cast<COLORREF>(-1) ? transparent : 0;
            m_backColor = m_transparent ? back : piece.fill;
            this->AddText(piece.left, piece.top, piece.width, piece.height, MarkupPieceText(lines, piece),
                          MarkupPieceMargins(piece, item));
            m_lineHeights.clear();
            m_lineRuns.clear();
        }
        this->ClearMarkupLines();
        return true;
    }
    // A shape entry as the document keeps it (MakeOdfEntryShape); its line
    // colour, fill and transparent flag become the current state, and the
    // shape's fill is not the next text's.
    std::optional<OdfShape> MakeEntryShape(const PageShapeEntry& entry) {
        std::optional<OdfShape> shape = MakeOdfEntryShape(entry);
        SetFontColor(entry.item.fgColor);
        if (shape && shape->kind != OdfShape::Kind::Line) {
            SetBackColor(entry.item.bgColor);
            m_transparent = 1;
        }
        return shape;
    }
    // The lines of a whole picture item's frame, which the page draws around
    // the picture's box: each side in its own colour, width and style.
    std::vector<OdfShape> MakeFrameLines(const PagePictureEntry& entry) const {
        std::vector<OdfShape> lines;
        if (!entry.wholeItem)
            return lines;
        ForEachFrameSide(entry.item.borders, entry.box,
                         [&](const BorderLine& line, double x1, double y1, double x2, double y2) {
                             OdfShape shape =
                                 MakeLine(x1, y1, x2 - x1, y2 - y1, 0, line.type, line.thickness);
                             shape.stroke = line.color;
                             lines.push_back(shape);
                         });
        return lines;
    }

protected:
    // The marked-up lines the item put out, when they hold the entry's text
    // `source`: `source` becomes their texts, one line each (the item's
    // own line breaks, also where it broke a paragraph that the reader
    // would break otherwise), and their heights the next cell's.
    bool TakeMarkupLines(CString& source) {
        std::optional<CString> text = this->GetMarkupLinesText(source);
        if (!text)
            return false;
        const std::vector<MarkupTextLine>& lines = this->GetMarkupLines();
        for (const MarkupTextLine& line : lines) {
            m_lineHeights.push_back(line.height);
            m_lineRuns.push_back(line.runs);
        }
        if (MarkupLinesHoldTable(lines))
            m_markupBlocks = MarkupTextBlocks(lines);
        source = *text;
        return true;
    }

    // The look of a marked-up run as the documents' text styles take it;
    // a run without a face of its own has the entry's.
    OdfTextStyle RunTextStyle(const MarkupTextRun& run) const {
        return OdfTextStyle{run.face.IsEmpty() ? m_face : run.face,
                            run.size,
                            run.style,
                            run.color,
                            run.underline ? 1 : 0,
                            run.strike ? 1 : 0};
    }

    // The page sets a text inside the left and right side's line, a point
    // at least even where the side has none, while the readers set a cell's
    // text at its padding whatever its border: the padding takes the line.
    EntryMargins WithSideInsets(EntryMargins margins) const {
        const auto inset = [&](OdfSide side) {
            const OdfBorderLine& line = m_lines[static_cast<size_t>(side)];
            return line.type != 0 ? std::max(1, line.thickness) : 1;
        };
        margins.left += inset(kOdfLeft);
        margins.right += inset(kOdfRight);
        return margins;
    }

    // The page's text cells cut into tables for the document; the list is
    // emptied.
    template <class Cell, class Document>
    static void FlushCells(std::vector<Cell>& cells, Document& document) {
        std::vector<GridCell*> list;
        list.reserve(cells.size());
        for (Cell& cell : cells)
            list.push_back(&cell);
        PageCellGrid grid;
        // A cell drawn over by a later one is a table of its own, first.
        const auto hasText = [](const GridCell* cell) {
            return !static_cast<const Cell*>(cell)->text.IsEmpty();
        };
        const std::vector<GridCell*> overlapped = grid.TakeOverlappedCells(list, hasText);
        for (GridCell* alone : overlapped)
            for (const GridTable& table : grid.Build({alone}))
                document.AddTable(table);
        // Without cells taken out, the grid built to look for them is the
        // one of the whole list.
        for (const GridTable& table : overlapped.empty() ? grid.BuildTablesOfGrid() : grid.Build(list))
            document.AddTable(table);
        cells.clear();
    }

    OdfShape MakeLine(double x, double y, double width, double height, int direction, int lineType,
                      int thickness) const {
        OdfShape shape = MakeShape(OdfShape::Kind::Line, x, y, width, height, lineType, thickness);
        shape.direction = direction;
        return shape;
    }
    // The font colour strokes it, the back colour fills it unless it is
    // transparent.
    OdfShape MakeRect(double x, double y, double width, double height, int lineType, int thickness) const {
        OdfShape shape = MakeShape(OdfShape::Kind::Rect, x, y, width, height, lineType, thickness);
        shape.fill = m_backColor;
        shape.transparent = m_transparent;
        return shape;
    }

    CString m_face;
    int m_fontStyle = 0;
    int m_fontSize = 0;
    int m_underline = 0;
    int m_strikeOut = 0;
    int m_hAlign = 0;
    int m_vAlign = 0;
    COLORREF m_backColor = 0xFFFFFF;
    COLORREF m_fontColor = 0;
    int m_transparent = 1;
    OdfBorderLines m_lines{};
    // The next cell's text direction: 1 stacked, 2 turned down, 4 turned up.
    int m_textDirection = 0;
    // The height of each of the next cell's lines, in points; 0 for the
    // reader's own.
    int m_lineHeight = 0;
    // The space above each of the next cell's lines but the first, in points.
    int m_lineGap = 0;
    // The height of each of the next cell's lines in turn, in points, where
    // they differ; empty for m_lineHeight.
    std::vector<int> m_lineHeights;
    // The runs of each marked-up line, each with its own look; empty when
    // the text is not marked up.
    std::vector<std::vector<MarkupTextRun>> m_lineRuns;
    // The next cell's lines and tables as the page sets them out, where the
    // marked-up text holds a table: the lines are m_lineRuns' by number.
    std::vector<MarkupTextBlock> m_markupBlocks;

private:
    OdfShape MakeShape(OdfShape::Kind kind, double x, double y, double width, double height, int lineType,
                       int thickness) const {
        OdfShape shape;
        shape.kind = kind;
        shape.x = OdfPoints(x);
        shape.y = OdfPoints(y);
        shape.width = OdfPoints(width);
        shape.height = OdfPoints(height);
        shape.lineType = lineType;
        shape.thickness = thickness;
        shape.stroke = m_fontColor;
        return shape;
    }
};
