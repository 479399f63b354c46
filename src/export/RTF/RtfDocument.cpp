#include "export/RTF/RtfDocument.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/WorkFolder.h"

namespace {

// The faces a Hangul word processor reads in the Hangul character set.
constexpr std::array<std::u16string_view, 31> kHangulFaces = {
    u"굴림",        u"굴림체",      u"돋움",      u"돋움체",   u"바탕",        u"바탕체",       u"궁서",
    u"궁서체",      u"새굴림",      u"한양해서",  u"한컴돋움", u"한컴바탕",    u"한컴바탕확장", u"휴먼매직체",
    u"휴먼옛체",    u"HY견고딕",    u"HY견명조",  u"HY궁서",   u"HY궁서B",     u"HY그래픽",     u"HY그래픽M",
    u"HY목판L",     u"HY백송B",     u"HY센스L",   u"HY신명조", u"HY얕은샘물M", u"HY엽서L",      u"HY엽서M",
    u"HY크리스탈M", u"HY헤드라인M", u"HY울릉도M",
};

} // namespace

RtfFontTable::RtfFontTable() {
    AddFont(CString("Times New Roman"));
    AddFont(CString("Arial"));
    AddFont(CString(u"굴림체"));
}

int RtfFontTable::HangulCharset(const CString& face) {
    const std::u16string_view name(face.Str());
    return std::find(kHangulFaces.begin(), kHangulFaces.end(), name) != kHangulFaces.end() ? 129 : 0;
}

int RtfFontTable::FindFont(const CString& face) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].face == face)
            return static_cast<int>(i);
    return -1;
}

int RtfFontTable::AddFont(const CString& face) {
    const int found = FindFont(face);
    if (found >= 0)
        return found;
    m_entries.push_back(RtfFontEntry{HangulCharset(face), face});
    return static_cast<int>(m_entries.size()) - 1;
}

RtfColorTable::RtfColorTable() {
    AddColor(0, 0, 0);
    AddColor(255, 255, 255);
}

int RtfColorTable::FindColor(int red, int green, int blue) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].red == red && m_entries[i].green == green && m_entries[i].blue == blue)
            return static_cast<int>(i);
    return -1;
}

int RtfColorTable::AddColor(int red, int green, int blue) {
    const int found = FindColor(red, green, blue);
    if (found >= 0)
        return found;
    m_entries.push_back(Entry{red, green, blue});
    return static_cast<int>(m_entries.size()) - 1;
}

int RtfColorTable::AddColorRef(COLORREF color) {
    return AddColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>((color >> 16) & 0xFF));
}

int RtfColorTable::FindColorRef(COLORREF color) const {
    return FindColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                     static_cast<int>((color >> 16) & 0xFF));
}

// The finished pages, written as the file has them into a work file of
// the document's own, to be copied after the header, which the font and
// colour tables of the later pages still change.
struct RtfDocument::PageSpool {
    std::unique_ptr<platform::WorkFolder> folder;
    std::string path;
    std::FILE* file = nullptr;
    std::unique_ptr<RtfOutputStream> out;
    int err = 0;

    ~PageSpool() {
        if (file != nullptr)
            std::fclose(file);
        if (!path.empty())
            std::remove(path.c_str());
    }
};

RtfDocument::RtfDocument(bool spoolPages) : m_spoolPages(spoolPages) {
    m_pages.emplace_back();
}

RtfDocument::~RtfDocument() = default;

void RtfDocument::NewPage() {
    // Nothing is added to a page once the next one starts.
    SpoolPages();
    m_shapeCounter = 0;
    m_pages.emplace_back();
}

void RtfDocument::SpoolPages() {
    if (!m_spoolPages)
        return;
    if (!m_spool) {
        // Without a work file the pages stay in memory, as they always may.
        CString error;
        auto spool = std::make_unique<PageSpool>();
        spool->folder = platform::WorkFolder::TryCreate(CString("zelreport_rtf"), error);
        if (!spool->folder)
            return;
        spool->path = spool->folder->PathOf(CString("pages.rtf")).ToUtf8();
        spool->file = std::fopen(spool->path.c_str(), "wb");
        if (spool->file == nullptr) {
            spool->path.clear();
            return;
        }
        std::FILE* file = spool->file;
        spool->out = std::make_unique<RtfOutputStream>([file](const uint8_t* data, size_t count) {
            return std::fwrite(data, 1, count, file) == count ? 0 : (errno != 0 ? errno : EIO);
        });
        m_spool = std::move(spool);
    }
    if (m_spool->err != 0)
        return;
    try {
        RtfWriteContext context = WriteContext();
        for (const Page& page : m_pages)
            WritePage(*m_spool->out, m_spooledPages++, page, context);
        m_pages.clear();
    } catch (const RtfException& e) {
        m_spool->err = e.GetErrno() != 0 ? e.GetErrno() : EIO;
    }
}

void RtfDocument::AddTable(const GridTable& grid) {
    auto table = std::make_unique<RtfTable>();
    table->x = grid.x;
    table->y = grid.y;
    table->width = grid.width;
    table->height = grid.height;
    for (GridCell* gridCell : grid.cells) {
        auto* cell = static_cast<RtfTextCell*>(gridCell);
        if (cell->x < grid.x || cell->x + cell->width > grid.x + grid.width || cell->y < grid.y ||
            cell->y + cell->height > grid.y + grid.height)
            continue;
        RtfTableCell& added = table->cells.emplace_back();
        added.x = cell->x - grid.x;
        added.y = cell->y - grid.y;
        added.width = cell->width;
        added.height = cell->height;
        added.format = std::move(cell->format);
    }
    table->ComputeSpans();
    // A frame's shading covers its lines only: a filled rectangle behind the
    // frame fills the whole cell.
    for (const RtfTableCell& cell : table->cells) {
        const RtfCellFormat& format = cell.format;
        if (format.transparent || format.fillColorIndex < 0 ||
            format.fillColorIndex >= static_cast<int>(m_colors.GetEntries().size()))
            continue;
        AddBoxFill(table->x + cell.x, table->y + cell.y, cell.width, cell.height, format.fillColorIndex);
    }
    m_pages.back().push_back(std::move(table));
}

void RtfDocument::AddShape(std::unique_ptr<RtfShape> shape, int x, int y, int width, int height) {
    shape->x = x;
    shape->y = y;
    shape->width = width;
    shape->height = height;
    shape->zOrder = m_shapeCounter++;
    shape->shapeId = m_nextShapeId++;
    m_pages.back().push_back(std::move(shape));
}

void RtfDocument::AddImage(int x, int y, int width, int height, RtfPictureFormat format,
                           std::vector<uint8_t> bytes) {
    auto image = std::make_unique<RtfImage>();
    image->format = format;
    image->bytes = std::move(bytes);
    AddShape(std::move(image), x, y, width, height);
}

void RtfDocument::AddLine(int x, int y, int width, int height, bool flip, int lineStyle, int lineWidth,
                          COLORREF lineColor, int startArrow, int endArrow) {
    auto line = std::make_unique<RtfLine>();
    line->flip = flip;
    line->lineStyle = lineStyle;
    line->lineWidth = lineWidth;
    line->lineColor = lineColor;
    line->startArrow = startArrow;
    line->endArrow = endArrow;
    AddShape(std::move(line), x, y, width, height);
}

namespace {

template <class Shape>
std::unique_ptr<RtfShape> MakeClosedShape(int lineStyle, int lineWidth, COLORREF lineColor, bool transparent,
                                          COLORREF fillColor) {
    auto shape = std::make_unique<Shape>();
    shape->lineStyle = lineStyle;
    shape->lineWidth = lineWidth;
    shape->lineColor = lineColor;
    shape->transparent = transparent;
    shape->fillColor = fillColor;
    return shape;
}

} // namespace

void RtfDocument::AddRect(int x, int y, int width, int height, int lineStyle, int lineWidth,
                          COLORREF lineColor, bool transparent, COLORREF fillColor, int cornerRadius) {
    auto shape = MakeClosedShape<RtfRectangle>(lineStyle, lineWidth, lineColor, transparent, fillColor);
    if (cornerRadius > 0) {
        auto& rect = static_cast<RtfRectangle&>(*shape);
        rect.shapeType = 2;
        rect.cornerRadius = cornerRadius;
    }
    AddShape(std::move(shape), x, y, width, height);
}

COLORREF RtfDocument::ColorOfIndex(int index) const {
    const std::vector<RtfColorTable::Entry>& colors = m_colors.GetEntries();
    if (index < 0 || index >= static_cast<int>(colors.size()))
        return RGB(0, 0, 0);
    const RtfColorTable::Entry& entry = colors[static_cast<size_t>(index)];
    return RGB(entry.red, entry.green, entry.blue);
}

void RtfDocument::AddBoxFill(int x, int y, int width, int height, int fillColorIndex) {
    AddRect(x, y, width, height, -1, 0, 0, false, ColorOfIndex(fillColorIndex));
}

void RtfDocument::AddBoxBorders(int x, int y, int width, int height,
                                const std::array<RtfBorder, 6>& borders) {
    auto same = [](const RtfBorder& a, const RtfBorder& b) {
        return a.style == b.style && a.width == b.width && a.colorIndex == b.colorIndex;
    };
    const RtfBorder& top = borders[kRtfTop];
    if (IsDrawnBorder(top) && same(top, borders[kRtfBottom]) && same(top, borders[kRtfLeft]) &&
        same(top, borders[kRtfRight])) {
        AddRect(x, y, width, height, top.style, ShapeLineWidthOf(top.width), ColorOfIndex(top.colorIndex),
                true, static_cast<COLORREF>(-1));
    } else {
        // A shape has one line all round: sides that differ are lines of their own.
        struct Side {
            RtfBorderSide side;
            int x, y, width, height;
        };
        const Side sides[] = {{kRtfTop, x, y, width, 0},
                              {kRtfBottom, x, y + height, width, 0},
                              {kRtfLeft, x, y, 0, height},
                              {kRtfRight, x + width, y, 0, height}};
        for (const Side& side : sides) {
            const RtfBorder& border = borders[side.side];
            if (IsDrawnBorder(border))
                AddLine(side.x, side.y, side.width, side.height, false, border.style,
                        ShapeLineWidthOf(border.width), ColorOfIndex(border.colorIndex), 0, 0);
        }
    }
    AddBoxDiagonals(x, y, width, height, borders);
}

void RtfDocument::AddBoxDiagonals(int x, int y, int width, int height,
                                  const std::array<RtfBorder, 6>& borders) {
    // From the bottom-left corner up to the top-right one (a line turned
    // upside down), and from the top-left corner down.
    const std::pair<RtfBorderSide, bool> diagonals[] = {{kRtfDiagonalUp, true}, {kRtfDiagonalDown, false}};
    for (const auto& [side, flip] : diagonals) {
        const RtfBorder& border = borders[side];
        if (!IsDrawnBorder(border))
            continue;
        auto line = std::make_unique<RtfLine>();
        line->flip = flip;
        line->lineStyle = border.style;
        line->lineWidth = ShapeLineWidthOf(border.width);
        line->lineColor = ColorOfIndex(border.colorIndex);
        AddShape(std::move(line), x, y, width, height);
    }
}

void RtfDocument::AddTextBox(int x, int y, int width, int height, RtfCellFormat format, bool vertical) {
    // The item's box keeps its fill and its borders behind the text box,
    // which takes only the width of its lines when they run down.
    if (!format.transparent)
        AddBoxFill(x, y, width, height, format.fillColorIndex);
    AddBoxBorders(x, y, width, height, format.borders);
    if (format.text.IsEmpty())
        return;
    auto box = std::make_unique<RtfTextBox>();
    box->vertical = vertical;
    box->format = std::move(format);
    box->x = x;
    box->width = width;
    if (vertical)
        box->Place(x, width);
    const int placedX = box->x, placedWidth = box->width;
    AddShape(std::move(box), placedX, y, placedWidth, height);
}

void RtfDocument::AddEllipse(int x, int y, int width, int height, int lineStyle, int lineWidth,
                             COLORREF lineColor, bool transparent, COLORREF fillColor) {
    AddShape(MakeClosedShape<RtfCircle>(lineStyle, lineWidth, lineColor, transparent, fillColor), x, y, width,
             height);
}

void RtfDocument::WriteHeader(RtfOutputStream& out) const {
    out.Write("\\rtf1\\ansi\\ansicpg1252\n\\deff0\n{\\fonttbl");
    const std::vector<RtfFontEntry>& fonts = m_fonts.GetEntries();
    for (size_t i = 0; i < fonts.size(); ++i) {
        out.Write("{\\f");
        out.WriteInt(static_cast<long long>(i));
        out.Write("\\froman\\fcharset");
        out.WriteInt(fonts[i].charset);
        out.Write(" ");
        out.Write(EscapeRtfFontName(fonts[i].face));
        out.Write(";}");
    }
    out.Write("}\n{\\colortbl");
    for (const RtfColorTable::Entry& color : m_colors.GetEntries()) {
        out.Write("\\red");
        out.WriteInt(color.red);
        out.Write("\\green");
        out.WriteInt(color.green);
        out.Write("\\blue");
        out.WriteInt(color.blue);
        out.Write(";");
    }
    out.Write("}\n{\\stylesheet}\n{\\*\\listtable}\n{\\*\\listoverridetable}\n");
}

void RtfDocument::Write(RtfOutputStream& out) const {
    out.Write("{");
    WriteHeader(out);
    out.Write("{\\info{\\subject ");
    out.WriteText(m_info.subject);
    out.Write("}{\\author ");
    out.WriteText(m_info.author);
    out.Write("}{\\title ");
    out.WriteText(m_info.title);
    out.Write("}}\n");
    const std::pair<const char*, int> lengths[] = {
        {"\\paperw", m_setup.paperWidth}, {"\\paperh", m_setup.paperHeight},
        {"\\margl", m_setup.leftMargin},  {"\\margr", m_setup.rightMargin},
        {"\\margt", m_setup.topMargin},   {"\\margb", m_setup.bottomMargin},
        {"\\gutter", m_setup.gutter},
    };
    for (const auto& [word, length] : lengths) {
        out.Write(word);
        out.WriteTwips(length);
    }
    if (m_setup.landscape != 0) {
        out.Write("\\landscape");
        out.WriteInt(m_setup.landscape);
    }
    out.Write(" \\deftab");
    out.WriteTwips(m_setup.defaultTab);
    out.Write("\\hyphcaps0\n");
    if (m_spool) {
        if (m_spool->err != 0)
            throw RtfException(m_spool->err, CString("the pages could not be spooled to a work file"));
        CopySpooledPages(out);
    }
    const RtfWriteContext context = WriteContext();
    size_t index = m_spooledPages;
    for (const Page& page : m_pages)
        WritePage(out, index++, page, context);
    out.Write("}");
    out.Flush();
}

RtfWriteContext RtfDocument::WriteContext() const {
    RtfWriteContext context;
    context.rightToLeft = m_language == CString("Arabic");
    return context;
}

void RtfDocument::WritePage(RtfOutputStream& out, size_t index, const Page& page,
                            const RtfWriteContext& context) {
    if (index > 0)
        out.Write("\\pard\\page\\pard\\par");
    bool framed = false;
    for (const std::unique_ptr<RtfElement>& element : page) {
        out.Write("\\pard");
        element->Write(out, context);
        framed = framed || dynamic_cast<const RtfTable*>(element.get()) != nullptr;
    }
    // The frames need a paragraph of the text flow after them to stand
    // in; a one-point one takes no room from the page.
    if (framed)
        out.Write("\\pard\\plain \\rtlch\\fcs1 \\af1\\afs16 \\ltrch\\fcs0 \\f1\\fs2\\sl-20\\slmult0 \\par");
}

void RtfDocument::CopySpooledPages(RtfOutputStream& out) const {
    PageSpool& spool = *m_spool;
    if (spool.file != nullptr) {
        spool.out->Flush();
        if (std::fflush(spool.file) != 0)
            throw RtfException(errno != 0 ? errno : EIO,
                               CString("the pages could not be spooled to a work file"));
    }
    std::FILE* file = std::fopen(spool.path.c_str(), "rb");
    if (file == nullptr)
        throw RtfException(errno != 0 ? errno : EIO, CString("the spooled pages could not be read back"));
    std::vector<char> piece(size_t{1} << 16);
    size_t count = 0;
    while ((count = std::fread(piece.data(), 1, piece.size(), file)) > 0)
        out.Write(std::string_view(piece.data(), count));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw RtfException(EIO, CString("the spooled pages could not be read back"));
}
