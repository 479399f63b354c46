#pragma once
// One Word table of a page, built from the text cells of a table region:
// its grid comes from the cells' edges, a cell that covers several grid
// columns spans them, one that covers several grid rows is merged down with
// continuation cells. Every cell writes one paragraph per text line.
//
// The elements are written in the order the WordprocessingML schema gives
// them (table, cell, paragraph and run properties), and the table carries
// its w:tblGrid, one column per gap between its x edges.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/OOXML/docx/DocxShape.h"
#include "output/MarkupTextBlocks.h"
#include "output/PageEntries.h"

// One border side.
struct DocxBorderInfo {
    int style = kDocxLineSingle;
    int width = 1;
    COLORREF color = 0;
    bool IsDefault() const { return style == kDocxLineSingle && width == 1 && color == 0; }
    bool operator==(const DocxBorderInfo&) const = default;
    // The attributes and the end of one border element ("w:val=...\"/>").
    void AppendXml(XmlText& xml) const;
};

// A page number or page count inside a cell's text, which Word computes
// for each page it shows the part on (a PAGE or NUMPAGES field whose
// result, until Word lays the page out, is the engine's text).
struct DocxPageField {
    // Where the number stands in the cell's text (UTF-16 units).
    int start = 0;
    int length = 0;
    bool pageCount = false;
};

// One text cell of a page as the page device collected it: a copy of the
// registers when the cell was added. Positions in points.
struct DocxCellInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    CString text;
    int hAlign = 0;
    int vAlign = 0;
    int transparent = 0;
    COLORREF backColor = 0xFFFFFF;
    int fontStyle = 0;
    int fontSize = 0;
    CString fontFace;
    COLORREF fontColor = 0;
    int lineSpace = 0;
    // The height of each line as the engine laid the lines out (twips); 0
    // when the text did not come as the engine's lines.
    int lineHeight = 0;
    // The height of each line in turn (twips) where the lines differ, as
    // the page sets marked-up lines; empty for lineHeight.
    std::vector<int> lineHeights;
    // The runs of each line in turn where the lines are marked-up text,
    // each with its own look; empty for one run a line in the cell's look.
    std::vector<std::vector<MarkupTextRun>> lineRuns;
    // The marked-up lines set out as the page has them where they hold a
    // table (each line block the index of its line); empty otherwise, the
    // lines then one paragraph each.
    std::vector<MarkupTextBlock> markupBlocks;
    // The letter spacing, in points.
    int textSpace = 0;
    int wordWrap = 0;
    int underline = 0;
    COLORREF underlineColor = 0;
    int strikeOut = 0;
    // 0 horizontal, 1 top to bottom with rotated glyphs, 2 top to bottom, 4 bottom to top.
    int textDirection = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    DocxBorderInfo top, bottom, left, right, diagonalUp, diagonalDown;
    // In ascending order, none overlapping.
    std::vector<DocxPageField> fields;
};

// The cells of a document mostly come in a few looks (a column's cells, a
// row of titles), and their properties are most of their markup: each
// look's is made once and copied after. Past this many looks, the first
// ones are kept.
struct DocxCellXmlCache {
    static constexpr size_t kLooks = 64;

    struct CellKey {
        int width;
        int columnSpan;
        int mergeKind;
        bool restart;
        int transparent;
        COLORREF backColor;
        int marginLeft;
        int marginRight;
        int marginTop;
        int marginBottom;
        int textDirection;
        int hAlign;
        int vAlign;
        DocxBorderInfo top, left, bottom, right, diagonalUp, diagonalDown;
        bool operator==(const CellKey&) const = default;
    };
    struct ParagraphKey {
        int wordWrap;
        int before;
        int exact;
        int textDirection;
        int hAlign;
        int vAlign;
        bool operator==(const ParagraphKey&) const = default;
    };
    struct RunKey {
        int size;
        int style;
        bool strike;
        bool underline;
        int textSpace;
        int rightToLeft;
        COLORREF color;
        COLORREF underlineColor;
        bool operator==(const RunKey&) const = default;
    };
    // A cell of one plain line: its own, its paragraph's and its run's.
    struct PlainKey {
        CellKey cell;
        ParagraphKey paragraph;
        RunKey run;
        bool operator==(const PlainKey&) const = default;
    };
    template <class Key> struct Entry {
        Key key;
        std::u16string face;
        std::string xml;
    };
    std::vector<Entry<CellKey>> cells;
    std::vector<Entry<ParagraphKey>> paragraphs;
    std::vector<Entry<RunKey>> runs;
    std::vector<Entry<PlainKey>> plain;

    // The markup of the look `key` (with `face`), made by `build` into a
    // text of its own the first time.
    template <class Key, class Build>
    static void Append(XmlText& xml, std::vector<Entry<Key>>& entries, const Key& key,
                       std::u16string_view face, Build&& build) {
        for (const Entry<Key>& entry : entries) {
            if (entry.key == key && entry.face == face) {
                xml.Raw(entry.xml);
                return;
            }
        }
        if (entries.size() >= kLooks) {
            build(xml);
            return;
        }
        XmlText made;
        build(made);
        xml.Raw(made.Str());
        entries.push_back(Entry<Key>{key, std::u16string(face), made.Str()});
    }
};

class DocxTableCell {
public:
    DocxTableCell() = default;
    // Every attribute of the collected cell, and the document's direction.
    DocxTableCell(const DocxCellInfo& info, int rightToLeft);
    DocxTableCell(DocxCellInfo&& info, int rightToLeft);
    DocxTableCell(const DocxTableCell& other);
    DocxTableCell& operator=(const DocxTableCell&) = delete;

    // The cell continuing `cell`'s vertical merge in a later row: its width,
    // column span, font, alignments, fill and borders, and no text.
    static std::unique_ptr<DocxTableCell> MakeContinuation(const DocxTableCell& cell);

    void AppendXml(XmlText& xml) const { AppendXml(xml, nullptr); }
    // With `cache`, the cell's, paragraphs' and runs' properties come from
    // it where an earlier cell of the table had the same.
    void AppendXml(XmlText& xml, DocxCellXmlCache* cache) const;
    // `index`: the line's place among the cell's lines, from 0; `offset`:
    // where it starts in the cell's text, for its fields.
    void AppendParagraphXml(XmlText& xml, const CString& line, bool withShapes, size_t index = 0,
                            size_t offset = 0, DocxCellXmlCache* cache = nullptr) const;
    void AppendShapesXml(XmlText& xml) const;
    std::string ToXml() const;

    void AddShape(std::unique_ptr<DocxShape> shape) { m_shapes.push_back(std::move(shape)); }
    const CString& GetFontFace() const { return m_info.fontFace; }
    const DocxCellInfo& GetInfo() const { return m_info; }
    int GetX() const { return m_info.x; }
    int GetY() const { return m_info.y; }
    int GetWidth() const { return m_info.width; }
    int GetHeight() const { return m_info.height; }
    int GetRowSpan() const { return m_rowSpan; }
    void SetRowSpan(int span) { m_rowSpan = span; }
    int GetColumnSpan() const { return m_columnSpan; }
    void SetColumnSpan(int span) { m_columnSpan = span; }
    void SetMergeKind(int kind) { m_mergeKind = kind; }
    int GetMergeKind() const { return m_mergeKind; }
    size_t GetShapeCount() const { return m_shapes.size(); }

    // Continuation cells of a vertical merge.
    static constexpr int kMergeContinue = 5;

private:
    DocxCellInfo m_info = DefaultInfo();
    int m_columnSpan = 0;
    int m_rowSpan = 0;
    int m_mergeKind = 0;
    int m_rightToLeft = 0;
    std::vector<std::unique_ptr<DocxShape>> m_shapes;

    // A marked-up run's own face, style, size, colour and underline in
    // place of the cell's.
    void AppendRunPropertiesXml(XmlText& xml, const MarkupTextRun* run = nullptr,
                                DocxCellXmlCache* cache = nullptr) const;
    void AppendTextRunXml(XmlText& xml, const CString& text, bool beforeField,
                          const MarkupTextRun* run = nullptr, DocxCellXmlCache* cache = nullptr) const;
    // The text of a run and the run's end.
    void AppendRunTextXml(XmlText& xml, const CString& text, bool beforeField,
                          const MarkupTextRun* run) const;
    // What the properties below depend on, as the cache tells looks apart.
    DocxCellXmlCache::CellKey CellLook() const;
    DocxCellXmlCache::ParagraphKey ParagraphLook(size_t index) const;
    DocxCellXmlCache::RunKey RunLook() const;
    // From w:tc's start to the end of its w:tcPr.
    void AppendCellPropertiesXml(XmlText& xml) const;
    // From line `index`'s w:p start to the end of its w:pPr.
    void AppendParagraphPropertiesXml(XmlText& xml, size_t index) const;
    void AppendFieldRunsXml(XmlText& xml, std::u16string_view result, bool pageCount) const;
    // The blocks of a marked-up text holding a table: its lines as
    // paragraphs, its tables as tables of their own with the cells' lines
    // inside, in `width` points. Ends with a paragraph, as a cell must.
    void AppendMarkupBlocksXml(XmlText& xml, const std::vector<MarkupTextBlock>& blocks,
                               const std::vector<CString>& lines, int width, bool& shapes) const;
    void AppendMarkupTableXml(XmlText& xml, const MarkupTextTable& table, const std::vector<CString>& lines,
                              int width, bool& shapes) const;

    static DocxCellInfo DefaultInfo() {
        DocxCellInfo info;
        info.fontSize = 10;
        info.lineSpace = 200;
        return info;
    }
};

class DocxTable {
public:
    // A floating table is placed absolutely on the page; a flowing one
    // stands in the text, followed by an empty paragraph.
    DocxTable(int x, int y, int width, int height, int topOffset, int floating);
    DocxTable(const DocxTable& other);
    DocxTable& operator=(const DocxTable&) = delete;

    void AddCell(std::unique_ptr<DocxTableCell> cell) { m_cells.push_back(std::move(cell)); }
    void SetFloating(int floating) { m_floating = floating; }
    // Where a floating table's area starts, in points below the top of
    // what it is placed from: the page's edge, or with `fromMargin` the
    // body's top margin.
    void SetPlacement(int top, bool fromMargin) {
        m_pageTop = top;
        m_fromMargin = fromMargin;
    }
    int GetFloating() const { return m_floating; }
    // A table over other tables of the page: a reader must not move it
    // aside.
    void SetOverlaps(bool overlaps) { m_overlaps = overlaps; }

    // The whole w:tbl element; nothing for a table without cells. False
    // (and nothing added to `xml`) when the table cannot be built.
    // With `looks`, the properties of cells alike are shared with the other
    // tables written with it; else with this table's other cells.
    bool AppendXml(XmlText& xml, CString& error, DocxCellXmlCache* looks = nullptr) const;
    std::string ToXml() const;

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    size_t GetCellCount() const { return m_cells.size(); }
    DocxTableCell& GetCell(size_t index) { return *m_cells[index]; }

private:
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    int m_topOffset;
    int m_floating;
    int m_pageTop = 0;
    bool m_fromMargin = false;
    bool m_overlaps = false;
    std::vector<std::unique_ptr<DocxTableCell>> m_cells;
};
