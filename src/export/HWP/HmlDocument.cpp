/*
 * Collects the pages of an HWPML document and writes them out as one XML file. Pictures, shapes
 * and tables go into the containers of the current page, header or footer, while the id methods
 * enter fonts, character shapes, paragraph shapes and border fills in shared tables that are
 * written into the head at the end. Those tables only grow, so an id stays valid once given out.
 * After SpoolBody, each new page hands the content before it to a spill thread that writes it to a
 * work file; without it the body stays in memory. Saving waits for that thread, builds the XML
 * tree around an empty section and sends the body's text between the section's tags.
 */
#include "export/HWP/HmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

#include "export/HWP/HmlXml.h"
#include "platform/CheckedCast.h"
#include "platform/CxImage.h"
#include "platform/Exceptions.h"
#include "platform/SerialWorker.h"
#include "platform/SpoolFile.h"
#include "supporter/Base64Codec.h"

namespace {

using hml::Add;
using hml::Int;
using hml::Set;

// Used both as the language of each font group and as the attribute names of the per-language
// values in a character shape.
const char* const kLanguages[kHmlLanguageCount] = {"Hangul", "Latin",  "Hanja", "Japanese",
                                                   "Other",  "Symbol", "User"};
// A face id is one byte in the file's character shapes.
constexpr int kMaxFaces = 256;
// Pages handed to the spill thread and not written yet: the drawing waits
// beyond them, so memory stays flat when the writing is slower. The thread
// is woken for a few at a time.
constexpr size_t kSpillsWaiting = 8;
constexpr size_t kSpillsTogether = 2;
// The spool is written in blocks of about this size: a page or two, still
// in the cache when the kernel copies them (a megabyte cost more time).
constexpr size_t kSpillBlock = size_t(1) << 16;

// Drops the top byte, so colours that differ only there compare as equal. The value with all bits
// set means no colour and must pass unchanged, or it would become 0xFFFFFF, which is white.
COLORREF Normalised(COLORREF color) {
    return color == static_cast<COLORREF>(-1) ? color : (color & 0xFFFFFF);
}

// A border's thickness as the nearest of the format's border widths to the
// width the page draws, half a point (25.4 / 144 mm) per unit; a side
// without thickness writes "0mm". A tie takes the thinner width.
CString BorderWidthText(double thickness) {
    struct Step {
        double mm;
        const char* text;
    };
    static constexpr Step kSteps[] = {{0.1, "0.1mm"},   {0.12, "0.12mm"}, {0.15, "0.15mm"}, {0.2, "0.2mm"},
                                      {0.25, "0.25mm"}, {0.3, "0.3mm"},   {0.4, "0.4mm"},   {0.5, "0.5mm"},
                                      {0.6, "0.6mm"},   {0.7, "0.7mm"},   {1.0, "1.0mm"},   {1.5, "1.5mm"},
                                      {2.0, "2.0mm"},   {3.0, "3.0mm"},   {4.0, "4.0mm"},   {5.0, "5.0mm"}};
    // Written as a negation so that a thickness that is not a number also gives "0mm".
    if (!(thickness > 0))
        return CString("0mm");
    // Thickness 1 is 0.176 mm, which lies 0.026 from 0.15 and 0.024 from 0.2, so it is written as
    // "0.2mm". Anything wider than the last step gets "5.0mm".
    const double drawn = thickness * 0.5 * 25.4 / 72.0;
    const Step* best = &kSteps[0];
    // The steps must stay in rising order: the strict comparison keeps the earlier one on a tie,
    // and that has to be the thinner one.
    for (const Step& step : kSteps)
        if (std::abs(step.mm - drawn) < std::abs(best->mm - drawn))
            best = &step;
    return CString(best->text);
}

// Compares the colours of an underline or strikeout, which matter only when the line is drawn. An
// unset colour stands for the text colour, so an unset underline on red text equals one set to
// red. Only one flag is passed, so the caller must already know that both shapes have the same
// one.
bool SameColorWhenSet(int flag, COLORREF a, COLORREF b, COLORREF textA, COLORREF textB) {
    if (!flag)
        return true;
    return (a == static_cast<COLORREF>(-1) ? textA : a) == (b == static_cast<COLORREF>(-1) ? textB : b);
}

// 16-bit fields of the file hold these lengths in points.
int Clamp16(int value, bool& clamped) {
    // The flag is only ever raised, never lowered, so one flag can run through several calls and
    // lead to a single warning. A value of 40000 becomes 32767 and raises it.
    const int result = std::clamp(value, -32768, 32767);
    clamped = clamped || result != value;
    return result;
}

bool IsPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length is tested first, because the comparison reads as many bytes as the signature has.
    return bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin());
}

} // namespace

// Each formatting table starts with an entry of its own, so the first ids exist before any content
// is added. The first face is also the one used for fonts past the limit.
HmlDocument::HmlDocument() : m_body(std::make_unique<HmlBody>(*this)) {
    m_faces = {CString(u"바탕"), CString(u"굴림"), CString(u"궁서")};
    m_charShapes.emplace_back();
    m_paraShapes.emplace_back();
    m_borderFills.emplace_back();
}

HmlDocument::~HmlDocument() {
    // The spill thread ends before the file and the body it writes go.
    m_spiller.reset();
    // A negative descriptor means no file. ReleaseSpool moves the descriptor from one member to
    // the other, so no file is closed twice.
    if (m_bodySpool >= 0)
        close(m_bodySpool);
    if (m_releasedSpool >= 0)
        close(m_releasedSpool);
}

void HmlDocument::AddWarning(const CString& text) {
    m_warnings.push_back(text);
}

void HmlDocument::NewPage() {
    // Must come before the new page is made, so that the spill takes the finished content and not
    // the containers of the page now starting.
    SpillBody();
    ++m_pageCount;
    m_body->NewPage();
    // An area without height gets no container. Content meant for it later finds none and is left
    // out with a warning.
    if (m_pageSetup.headerHeight > 0)
        m_body->NewHeader();
    if (m_pageSetup.footerHeight > 0)
        m_body->NewFooter();
}

namespace {

const char* AreaName(int area) {
    // Every value other than 0 and 1 reads as the page itself.
    return area == 0 ? "header" : area == 1 ? "footer" : "page";
}

} // namespace

// Places a picture in the given area and returns its instance number, which a table cell can carry
// to refer to the picture. Returns -1, with a warning, when nothing was placed.
int HmlDocument::AddImage(int x, int y, int width, int height, const CString& base64, int align, bool inText,
                          int area) {
    HmlContainer* container = m_body->ContainerOf(area);
    if (!container) {
        AddWarning(FormatString(CString("Page %d: a picture was left out: the page has no %s area."),
                                m_pageCount, CString(AreaName(area))));
        return -1;
    }
    // The file lists every picture as PNG: other formats are converted.
    std::vector<uint8_t> bytes;
    // The format can only be told from the bytes, so the text is decoded even when it turns out to
    // be PNG already and is encoded again unchanged.
    Base64Codec().Decode(base64.ToUtf8().c_str(), bytes);
    if (!IsPng(bytes)) {
        CxImage picture;
        std::vector<uint8_t> png;
        // The empty test comes first so that the decoder is not called without data. A picture
        // that decodes but gives no PNG bytes counts as unreadable too.
        if (bytes.empty() || !picture.Decode(bytes.data(), bytes.size()) ||
            !picture.Encode(png, CXIMAGE_FORMAT_PNG) || png.empty()) {
            AddWarning(FormatString(CString("Page %d: a picture that could not be read was left out."),
                                    m_pageCount));
            return -1;
        }
        bytes = std::move(png);
    }
    // The encoder takes a 32-bit length, and Base64 turns three bytes into four. At this limit of
    // 2147483647 bytes the text is about 2.86 billion characters, which still fits in 32 bits.
    if (bytes.size() > UINT32_MAX / 2) {
        AddWarning(
            FormatString(CString("Page %d: a picture too large for the file was left out."), m_pageCount));
        return -1;
    }
    std::vector<uint8_t> text;
    Base64Codec().Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), text);
    auto image = std::make_unique<HmlImage>();
    bool clamped = false;
    image->x = Clamp16(x, clamped);
    image->y = Clamp16(y, clamped);
    image->width = Clamp16(width, clamped);
    image->height = Clamp16(height, clamped);
    // One warning covers all four values, however many of them were cut.
    if (clamped)
        AddWarning(
            FormatString(CString("Page %d: a picture's place was cut to the file's limits."), m_pageCount));
    image->base64 = CString::FromUtf8(reinterpret_cast<const char*>(text.data()));
    image->inText = inText;
    image->align = align;
    return m_body->Place(*container, std::move(image)).instance;
}

// Converts a shape item to the line, ellipse or rectangle object of the file and places it in the
// given area. A kind other than 1, 2 or 3 adds nothing and gives no warning.
void HmlDocument::AddItem(const HmlShapeItem& item, int area) {
    HmlContainer* container = m_body->ContainerOf(area);
    if (!container) {
        AddWarning(FormatString(CString("Page %d: a shape was left out: the page has no %s area."),
                                m_pageCount, CString(AreaName(area))));
        return;
    }
    std::unique_ptr<HmlObject> object;
    // The divisor is a double, so the fraction is kept: thickness 2 gives about 3.53.
    const double lineWidth = item.lineThickness * 5 / 2.8346;
    switch (item.kind) {
    case 1: {
        auto line = std::make_unique<HmlLine>();
        // The file object's line types lie one above the item's styles, so style 0 becomes type 1.
        // The rectangle below shifts its style in the same way.
        line->lineType = item.lineStyle + 1;
        line->lineWidth = lineWidth;
        line->lineColor = item.fontColor;
        line->reverse = item.reverse;
        line->headStyle = item.headStyle;
        line->tailStyle = item.tailStyle;
        object = std::move(line);
        break;
    }
    case 2: {
        auto ellipse = std::make_unique<HmlEllipse>();
        ellipse->lineColor = item.fontColor;
        ellipse->fillColor = item.backColor;
        object = std::move(ellipse);
        break;
    }
    case 3: {
        auto rect = std::make_unique<HmlRectangle>();
        rect->lineType = item.lineStyle + 1;
        rect->lineWidth = lineWidth;
        rect->lineColor = item.fontColor;
        rect->fillColor = item.backColor;
        // A rectangle without width has no corner to round.
        const long long ratio =
            item.width == 0 ? 0 : static_cast<long long>(item.cornerRadius) * 100 / item.width;
        // The corner is a percentage of the width, at most half of it: radius 10 on width 40 gives
        // 25, and radius 30 gives 75, which is cut to 50. A negative ratio becomes 0. The product
        // above is formed in 64 bits, so a large radius does not overflow.
        rect->ratio = static_cast<int>(std::clamp(ratio, 0LL, 50LL));
        object = std::move(rect);
        break;
    }
    default:
        return;
    }
    bool clamped = false;
    object->x = Clamp16(item.x, clamped);
    object->y = Clamp16(item.y, clamped);
    // A line has at least one point of each extent.
    const bool line = item.kind == 1;
    // A horizontal line has height 0 and a vertical one width 0, so just the zero extent is raised
    // to 1. Other shapes keep a zero.
    object->width = Clamp16(line && item.width == 0 ? 1 : item.width, clamped);
    object->height = Clamp16(line && item.height == 0 ? 1 : item.height, clamped);
    if (clamped)
        AddWarning(
            FormatString(CString("Page %d: a shape's place was cut to the file's limits."), m_pageCount));
    m_body->Place(*container, std::move(object));
}

// Copies a grid table into a table object of the given area. Every cell of the grid must be an
// HmlTextCell, because the casts below do not check it. The table keeps no pointer to the cells,
// so the caller may reuse them after the call.
void HmlDocument::AddTable(const GridTable& grid, int area) {
    HmlContainer* container = m_body->ContainerOf(area);
    if (!container) {
        AddWarning(FormatString(CString("Page %d: a table was left out: the page has no %s area."),
                                m_pageCount, CString(AreaName(area))));
        return;
    }
    // Called for its effect on the font list; the id is not needed here.
    if (!grid.cells.empty())
        GetFaceId(CString("Arial"));
    auto table = std::make_unique<HmlTable>(*this);
    bool clamped = false;
    table->x = Clamp16(grid.x, clamped);
    table->y = Clamp16(grid.y, clamped);
    table->width = Clamp16(grid.width, clamped);
    table->height = Clamp16(grid.height, clamped);
    // Negative start positions are raised to 0.
    table->firstColumn = std::max(grid.firstColumn, 0);
    table->firstRow = std::max(grid.firstRow, 0);
    // The lengths are added up first, so that the text and the runs of all cells fit in one
    // allocation each and are not moved while the table is filled.
    size_t textLength = 0, runCount = 0;
    for (const GridCell* member : grid.cells) {
        const auto* source = static_cast<const HmlTextCell*>(member);
        textLength += source->text.View().size();
        runCount += source->runs.size();
    }
    table->cells.reserve(grid.cells.size());
    table->text.reserve(textLength);
    table->runs.reserve(runCount);
    for (GridCell* member : grid.cells) {
        const auto* source = static_cast<const HmlTextCell*>(member);
        HmlTableCell& cell = table->cells.emplace_back();
        cell.columnAddress = source->firstColumn;
        cell.rowAddress = source->firstRow;
        cell.emptyRowsBefore = source->emptyRowsBefore;
        cell.emptyColumnsBefore = source->emptyColumnsBefore;
        cell.x = source->x;
        cell.y = source->y;
        // The device reuses its cells, their room kept: the text and runs
        // are copied into the table's.
        cell.textStart = table->text.size();
        // A cell names its part of the shared text by start and length, which stay right when the
        // string grows: the texts "ab" and "cde" are held as 0 with length 2 and 2 with length 3.
        // The runs are held in the same way.
        cell.textLength = source->text.View().size();
        table->text += source->text.View();
        cell.firstRun = table->runs.size();
        cell.runCount = source->runs.size();
        table->runs.insert(table->runs.end(), source->runs.begin(), source->runs.end());
        cell.width = Clamp16(source->width, clamped);
        cell.height = Clamp16(source->height, clamped);
        cell.pictureInstance = source->pictureInstance;
        cell.markup = source->markup;
        // A negative instance means the cell has no picture. The number comes from placing the
        // picture, so a cell's picture has to be added before its table.
        if (source->pictureInstance >= 0)
            cell.picture = m_body->FindPicture(source->pictureInstance);
        cell.borderFillId = source->borderFillId;
        cell.paraShapeId = source->paraShapeId;
        cell.vAlign = source->vAlign;
        cell.textDirection = source->textDirection;
        cell.marginTop = source->marginTop;
        cell.marginBottom = source->marginBottom;
    }
    if (clamped)
        AddWarning(
            FormatString(CString("Page %d: a table's place was cut to the file's limits."), m_pageCount));
    m_body->Place(*container, std::move(table));
}

// Hands out an empty cell, a spare one if there is any. A reused cell equals a new one except for
// the room its run list keeps.
std::unique_ptr<HmlTextCell> HmlDocument::TakeTextCell() {
    if (m_spareCells.empty())
        return std::make_unique<HmlTextCell>();
    std::unique_ptr<HmlTextCell> cell = std::move(m_spareCells.back());
    m_spareCells.pop_back();
    // The run list is moved out before the cell is reset and put back afterwards; resetting the
    // cell with the list inside would lose its allocated room.
    std::vector<HmlRun> runs = std::move(cell->runs);
    runs.clear();
    *cell = HmlTextCell{};
    cell->runs = std::move(runs);
    return cell;
}

// Takes the cells back for TakeTextCell and leaves the caller's list empty. The list must hold no
// null pointer, since a spare cell is dereferenced when it is taken again.
void HmlDocument::GiveBackTextCells(std::vector<std::unique_ptr<HmlTextCell>>& cells) {
    for (std::unique_ptr<HmlTextCell>& cell : cells)
        m_spareCells.push_back(std::move(cell));
    cells.clear();
}

// --- formatting tables --------------------------------------------------------

int HmlDocument::GetFaceId(const CString& face) {
    // Returns the id of a font, entering it in the list if it is new.
    auto it = std::find(m_faces.begin(), m_faces.end(), face);
    // Taken before the insertion below, which may invalidate the iterator. For a new face this is
    // the old size of the list, which is the position it is about to get.
    int index = static_cast<int>(it - m_faces.begin());
    if (it == m_faces.end())
        m_faces.push_back(face);
    // The face with index 255 is the last with an id of its own. Later ones are still entered in
    // the list, so they are found again, but they get id 0.
    if (index < kMaxFaces)
        return index;
    // Each such font is warned about once, not once for every use.
    if (std::find(m_faceWarnings.begin(), m_faceWarnings.end(), face) == m_faceWarnings.end()) {
        m_faceWarnings.push_back(face);
        AddWarning(CString("The font \"") + face +
                   CString("\" is past the file's 256 fonts and is written in \"") + m_faces[0] +
                   CString("\"."));
    }
    return 0;
}

namespace {

// Makes the stored shape from a key, with the font's name replaced by its id. Values are cut to
// their ranges here, before any comparison, so keys with spacing 60 and 80 both end as the same
// shape with spacing 50.
HmlCharShape ShapeOf(const HmlCharShapeKey& key, int faceId) {
    HmlCharShape shape;
    shape.faceId = faceId;
    shape.size = key.size;
    shape.styleFlags = key.styleFlags;
    shape.textColor = key.textColor;
    shape.shadeColor = key.shadeColor;
    shape.underline = key.underline;
    shape.underlineColor = key.underlineColor;
    shape.strikeout = key.strikeout;
    shape.strikeoutColor = key.strikeoutColor;
    shape.ratio = std::clamp(key.ratio, 0, 255);
    // The word processor takes letter spacing from -50% to 50% of the size.
    shape.spacing = std::clamp(key.spacing, -50, 50);
    shape.superscript = key.superscript;
    shape.subscript = key.subscript;
    return shape;
}

// Two shapes are the same when they would be written alike. The underline and strikeout flags are
// compared before their colours, which is why the colour comparison can use the flags of one shape
// alone.
bool SameShape(const HmlCharShape& a, const HmlCharShape& b) {
    return a.faceId == b.faceId && a.styleFlags == b.styleFlags && a.size == b.size &&
           a.textColor == b.textColor && a.underline == b.underline && a.strikeout == b.strikeout &&
           a.superscript == b.superscript && a.subscript == b.subscript && a.ratio == b.ratio &&
           a.spacing == b.spacing && a.shadeColor == b.shadeColor &&
           SameColorWhenSet(a.underline, a.underlineColor, b.underlineColor, a.textColor, b.textColor) &&
           SameColorWhenSet(a.strikeout, a.strikeoutColor, b.strikeoutColor, a.textColor, b.textColor);
}

} // namespace

// Looks a shape up without entering anything: neither a new font nor a new shape is added, and -1
// means that one of them is missing.
int HmlDocument::FindCharShapeId(const HmlCharShapeKey& key) const {
    auto it = std::find(m_faces.begin(), m_faces.end(), key.face);
    if (it == m_faces.end())
        return -1;
    const int index = static_cast<int>(it - m_faces.begin());
    // A font past the limit is looked up with id 0, the same id GetFaceId gives it. Otherwise its
    // shape would never be found and would be entered again and again.
    const HmlCharShape wanted = ShapeOf(key, index < kMaxFaces ? index : 0);
    for (size_t i = 0; i < m_charShapes.size(); ++i)
        if (SameShape(m_charShapes[i], wanted))
            return static_cast<int>(i);
    return -1;
}

// Returns the id of a character shape, entering the shape and its font if they are new.
int HmlDocument::GetCharShapeId(const HmlCharShapeKey& key) {
    // The last key is remembered with its id, so a repeated key skips the search through fonts and
    // shapes. The remembered id cannot go stale, as shapes are neither removed nor reordered.
    if (m_lastCharShapeId >= 0 && key == m_lastCharShapeKey)
        return m_lastCharShapeId;
    int found = FindCharShapeId(key);
    if (found < 0) {
        m_charShapes.push_back(ShapeOf(key, GetFaceId(key.face)));
        found = static_cast<int>(m_charShapes.size()) - 1;
    }
    m_lastCharShapeKey = key;
    m_lastCharShapeId = found;
    return found;
}

// Returns the position of the shape in the list, counted from 0, and adds the shape if no equal
// one is there.
int HmlDocument::GetParaShapeId(const HmlParaShape& shape) {
    auto it = std::find(m_paraShapes.begin(), m_paraShapes.end(), shape);
    if (it != m_paraShapes.end())
        return static_cast<int>(it - m_paraShapes.begin());
    m_paraShapes.push_back(shape);
    return static_cast<int>(m_paraShapes.size()) - 1;
}

// Returns the id of a border fill, adding it if it is new. These ids count from 1, unlike those of
// fonts, character shapes and paragraph shapes, and WriteBorderFills numbers the entries in the
// same way.
int HmlDocument::GetBorderFillId(const HmlBorderFill& fill) {
    // The border colours are compared as they are, while the reference and fill colours are
    // compared without their top byte.
    auto same = [&fill](const HmlBorderFill& e) {
        return e.types == fill.types && e.widths == fill.widths && e.colors == fill.colors &&
               Normalised(e.referenceColor) == Normalised(fill.referenceColor) &&
               Normalised(e.fillColor) == Normalised(fill.fillColor);
    };
    // The entry found last first: no two entries are the same, so the one
    // it finds is the one the search from the start would.
    if (m_lastBorderFill < m_borderFills.size() && same(m_borderFills[m_lastBorderFill]))
        return static_cast<int>(m_lastBorderFill) + 1;
    for (size_t i = 0; i < m_borderFills.size(); ++i) {
        if (same(m_borderFills[i])) {
            m_lastBorderFill = i;
            return static_cast<int>(i) + 1;
        }
    }
    m_borderFills.push_back(fill);
    m_lastBorderFill = m_borderFills.size() - 1;
    return static_cast<int>(m_borderFills.size());
}

// --- the file -------------------------------------------------------------------

namespace {

// Repeats the whole font list under every language, so that one font id means the same font in all
// of them.
void WriteFaceNames(const CXmlNodeWrapper& table, const std::vector<CString>& faces) {
    CXmlNodeWrapper list = Add(table, "FACENAMELIST");
    for (const char* language : kLanguages) {
        CXmlNodeWrapper group = Add(list, "FONTFACE");
        Set(group, "Lang", language);
        Set(group, "Count", static_cast<int>(faces.size()));
        for (size_t j = 0; j < faces.size(); ++j) {
            CXmlNodeWrapper font = Add(group, "FONT");
            Set(font, "Id", static_cast<int>(j));
            Set(font, "Type", "ttf");
            Set(font, "Name", HmlXmlSafeText(faces[j]));
        }
    }
}

void WriteBorder(const CXmlNodeWrapper& parent, const char* name, int type, double width, COLORREF color) {
    CXmlNodeWrapper border = Add(parent, name);
    Set(border, "Type", HmlLineTypeName(type));
    Set(border, "Width", BorderWidthText(width));
    Set(border, "Color", HmlColorText(color));
}

void WriteBorderFills(const CXmlNodeWrapper& table, const std::vector<HmlBorderFill>& fills) {
    CXmlNodeWrapper list = Add(table, "BORDERFILLLIST");
    Set(list, "Count", static_cast<int>(fills.size()));
    for (size_t i = 0; i < fills.size(); ++i) {
        const HmlBorderFill& f = fills[i];
        CXmlNodeWrapper fill = Add(list, "BORDERFILL");
        // Must match GetBorderFillId, which returns the position plus one.
        Set(fill, "Id", static_cast<int>(i) + 1);
        Set(fill, "ThreeD", "false");
        Set(fill, "Shadow", "false");
        Set(fill, "CrookedSlash", "0");
        Set(fill, "BackSlash", f.types[4] > 0 ? "2" : "0");
        Set(fill, "Slash", f.types[5] > 0 ? "2" : "0");
        // Sides are held top, right, bottom, left and written left first.
        WriteBorder(fill, "LEFTBORDER", f.types[3], f.widths[3], f.colors[3]);
        WriteBorder(fill, "RIGHTBORDER", f.types[1], f.widths[1], f.colors[1]);
        WriteBorder(fill, "TOPBORDER", f.types[0], f.widths[0], f.colors[0]);
        WriteBorder(fill, "BOTTOMBORDER", f.types[2], f.widths[2], f.colors[2]);
        // The two diagonals share one element. Its type is that of the fifth slot when this is
        // set, else that of the sixth.
        if (f.types[4] > 0 || f.types[5] > 0)
            WriteBorder(fill, "DIAGONAL", f.types[4] >= 1 ? f.types[4] : f.types[5], f.widths[4],
                        f.colors[4]);
        CXmlNodeWrapper brush = Add(Add(fill, "FILLBRUSH"), "WINDOWBRUSH");
        Set(brush, "FaceColor", HmlColorText(Normalised(f.fillColor)));
        Set(brush, "HatchColor", "0");
    }
}

// Writes one value for all languages, since the document makes no difference between them.
void WritePerLanguage(const CXmlNodeWrapper& parent, const char* name, int value) {
    CXmlNodeWrapper node = Add(parent, name);
    for (const char* language : kLanguages)
        Set(node, language, value);
}

void WriteCharShapes(const CXmlNodeWrapper& table, const std::vector<HmlCharShape>& shapes) {
    CXmlNodeWrapper list = Add(table, "CHARSHAPELIST");
    Set(list, "Count", static_cast<int>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const HmlCharShape& s = shapes[i];
        CXmlNodeWrapper shape = Add(list, "CHARSHAPE");
        Set(shape, "Id", static_cast<int>(i));
        // The size is written in hundredths: 10 becomes 1000.
        Set(shape, "Height", s.size * 100);
        Set(shape, "TextColor", HmlColorText(s.textColor));
        // No shade is the value with all 32 bits set, written out as a decimal number instead of
        // going through the colour conversion.
        Set(shape, "ShadeColor",
            s.shadeColor == static_cast<COLORREF>(-1) ? CString("4294967295") : HmlColorText(s.shadeColor));
        Set(shape, "UseFontSpace", "false");
        Set(shape, "UseKerning", "false");
        Set(shape, "SymMark", "0");
        WritePerLanguage(shape, "FONTID", s.faceId);
        WritePerLanguage(shape, "RATIO", s.ratio);
        WritePerLanguage(shape, "CHARSPACING", s.spacing);
        WritePerLanguage(shape, "RELSIZE", 100);
        WritePerLanguage(shape, "CHAROFFSET", 0);
        // Bit 1 of the style flags is bold and bit 2 is italic; a style is switched on by the mere
        // presence of its element.
        if (s.styleFlags & 1)
            Add(shape, "BOLD");
        if (s.styleFlags & 2)
            Add(shape, "ITALIC");
        // An unset line colour is written as the text colour. SameColorWhenSet relies on this when
        // it takes an unset colour and the text colour as equal.
        auto colorOr = [&](COLORREF color) {
            return HmlColorText(color == static_cast<COLORREF>(-1) ? s.textColor : color);
        };
        if (s.strikeout) {
            CXmlNodeWrapper strike = Add(shape, "STRIKEOUT");
            Set(strike, "Type", "Continuous");
            Set(strike, "Shape", "Solid");
            Set(strike, "Color", colorOr(s.strikeoutColor));
        }
        if (s.underline) {
            CXmlNodeWrapper underline = Add(shape, "UNDERLINE");
            Set(underline, "Type", "Bottom");
            Set(underline, "Shape", "Solid");
            Set(underline, "Color", colorOr(s.underlineColor));
        }
        if (s.superscript)
            Add(shape, "SUPERSCRIPT");
        if (s.subscript)
            Add(shape, "SUBSCRIPT");
    }
}

void WriteTabDefs(const CXmlNodeWrapper& table) {
    CXmlNodeWrapper list = Add(table, "TABDEFLIST");
    Set(list, "Count", "3");
    // The first definition has neither automatic tab, and it is the one every paragraph shape
    // refers to by its id 0.
    const char* const kFlags[3][2] = {{"false", "false"}, {"true", "false"}, {"false", "true"}};
    for (int i = 0; i < 3; ++i) {
        CXmlNodeWrapper tab = Add(list, "TABDEF");
        Set(tab, "Id", i);
        Set(tab, "AutoTabLeft", kFlags[i][0]);
        Set(tab, "AutoTabRight", kFlags[i][1]);
    }
}

// Writes the paragraph shapes with their positions as ids, the numbers GetParaShapeId has given
// out.
void WriteParaShapes(const CXmlNodeWrapper& table, const std::vector<HmlParaShape>& shapes) {
    CXmlNodeWrapper list = Add(table, "PARASHAPELIST");
    Set(list, "Count", static_cast<int>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const HmlParaShape& s = shapes[i];
        CXmlNodeWrapper shape = Add(list, "PARASHAPE");
        Set(shape, "Id", static_cast<int>(i));
        Set(shape, "Align", HmlAlignName(s.align));
        Set(shape, "VerAlign", "Baseline");
        Set(shape, "TabDef", "0");
        // One flag governs both kinds of text, but the two attributes take different words: a name
        // for Latin text and true or false for the rest.
        Set(shape, "BreakLatinWord", s.keepWord ? "KeepWord" : "BreakWord");
        Set(shape, "BreakNonLatinWord", s.keepWord ? "false" : "true");
        CXmlNodeWrapper margin = Add(shape, "PARAMARGIN");
        // Margins are written at 200 times their value: 3 becomes 600.
        Set(margin, "Left", s.leftMargin * 200);
        Set(margin, "Right", s.rightMargin * 200);
        Set(margin, "Indent", "0");
        Set(margin, "LineSpacing", s.lineSpacing);
        Set(margin, "LineSpacingType", "Percent");
        Add(shape, "PARASPACING");
    }
}

} // namespace

// Switches the document from holding its body in memory to writing it to a work file as pages
// finish. A second call changes nothing and succeeds. If the file cannot be made, the call fails
// with the system's message and no thread is started.
bool HmlDocument::SpoolBody(CString& error) {
    if (m_bodySpool >= 0)
        return true;
    if (const int err = platform::TryOpenSpoolFile(m_bodySpool)) {
        error = CString("The HML work file could not be made: ") + CString::FromUtf8(std::strerror(err));
        return false;
    }
    m_spiller = std::make_unique<platform::SerialWorker>(kSpillsWaiting, kSpillsTogether);
    return true;
}

// Hands the content finished so far to the spill thread. Without a work file it does nothing, and
// the body stays in memory until the document is saved.
void HmlDocument::SpillBody() {
    if (m_bodySpool < 0)
        return;
    // The containers are taken out of the body on this thread, so the drawing can go on with new
    // ones while the others are written.
    HmlSpill taken = m_body->TakeSpill();
    if (taken.containers.empty())
        return;
    // The task is destroyed on this thread: it holds the containers only
    // until the spill thread has written and dropped them.
    auto spill = std::make_shared<HmlSpill>(std::move(taken));
    // The spill text, the byte count and the spool error belong to the spill thread from the first
    // task on; this thread may touch them again only after waiting for it.
    m_spiller->Post([this, spill] { WriteSpill(*spill); });
}

void HmlDocument::WriteSpill(HmlSpill& spill) {
    // One buffer for every page's text, its room kept; a write a few pages
    // rather than one a page.
    m_body->WriteSpill(spill, m_spillText);
    // Text below the block size stays in the buffer until a later spill fills it or the save
    // writes the rest.
    if (m_spillText.size() >= kSpillBlock)
        FlushSpillText();
}

// Writes the gathered text to the work file and returns the first error met so far, or 0.
int HmlDocument::FlushSpillText() {
    // After an error nothing more is written, as the file would have a gap. The text is still
    // dropped, so memory does not grow, and the error is kept until the save reports it.
    if (m_spoolError == 0 && !m_spillText.empty()) {
        m_spoolError = platform::TryWriteAll(
            m_bodySpool, reinterpret_cast<const uint8_t*>(m_spillText.data()), m_spillText.size());
        // Counts complete writes only; the save uses this sum as the exact length of the spooled
        // body.
        if (m_spoolError == 0)
            m_spooledBytes += m_spillText.size();
    }
    m_spillText.clear();
    return m_spoolError;
}

// Gives up the work file once the document has been saved. It has to come after the save, which
// waits for the spill thread that still uses the descriptor and which fails once the file is
// released.
void HmlDocument::ReleaseSpool() {
    if (m_bodySpool < 0)
        return;
    // Not handed to the spill thread: with fewer tasks waiting than wake it,
    // the close would wait there until the document went, and be dropped
    // with the thread, leaving the file and its disk space to the process.
    m_releasedSpool = m_bodySpool;
    // With no descriptor, later pages are no longer spilled. The file itself is closed by the
    // destructor.
    m_bodySpool = -1;
    m_spoolReleased = true;
}

// Saves into a string by appending each piece. After a failure the string may hold the first part
// of the document.
bool HmlDocument::TrySave(std::string& bytes, CString& error) {
    bytes.clear();
    return TrySave(
        [&bytes](std::string_view piece) {
            bytes += piece;
            return 0;
        },
        error);
}

bool HmlDocument::TrySave(const std::function<int(std::string_view)>& write, CString& error) {
    return TrySave(write, {}, error);
}

// Writes the document in pieces through the given function, which returns 0 or a system error
// number. The copy function is optional and moves the work file in one go; without it the file is
// read and passed on piece by piece. After a failure, some pieces may already have gone out.
bool HmlDocument::TrySave(const std::function<int(std::string_view)>& write, const SpoolCopy& copy,
                          CString& error) {
    if (m_spoolReleased) {
        error = CString("The HML document could not be written: its work file is closed.");
        return false;
    }
    try {
        // The last page has no following page to spill it, so it is handed over here.
        SpillBody();
        // Waiting comes before the flush: until then the spill thread may still be adding to the
        // same buffer.
        if (m_spiller) {
            // The spill thread's work and its text are this thread's again.
            m_spiller->Wait();
            FlushSpillText();
        }
        CXmlDocumentWrapper document;
        if (!document.Load(CString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HWPML></HWPML>"))) {
            error = CString("The HML document could not be made.");
            return false;
        }
        CXmlNodeWrapper root = document.AsNode();
        Set(root, "Version", "2.1");
        Set(root, "Style", "embed");
        Set(root, "SubVersion", "7.0.0.0");
        CXmlNodeWrapper head = Add(root, "HEAD");
        Set(head, "SecCnt", "1");
        CXmlNodeWrapper setting = Add(head, "DOCSETTING");
        CXmlNodeWrapper begin = Add(setting, "BEGINNUMBER");
        for (const char* name : {"Page", "Footnote", "Endnote", "Picture", "Table", "Equation"})
            Set(begin, name, "1");
        CXmlNodeWrapper caret = Add(setting, "CARETPOS");
        Set(caret, "List", "0");
        Set(caret, "Para", "0");
        Set(caret, "Pos", "16");
        // The paragraphs that hold the pages, headers and footers name
        // paragraph shape 1: it exists even when no cell made it.
        if (m_paraShapes.size() < 2)
            m_paraShapes.push_back(m_paraShapes.front());
        // The formatting tables are complete by now, because all content that could ask for an id
        // has been added.
        CXmlNodeWrapper mapping = Add(head, "MAPPINGTABLE");
        WriteFaceNames(mapping, m_faces);
        WriteBorderFills(mapping, m_borderFills);
        WriteCharShapes(mapping, m_charShapes);
        WriteTabDefs(mapping);
        WriteParaShapes(mapping, m_paraShapes);
        // The section is left empty in the tree: its pages, spooled or
        // still held, go in between its tags as text.
        Set(Add(Add(root, "BODY"), "SECTION"), "Id", "0");
        m_body->WriteTail(root);
        m_body->WriteBinDataList(mapping);
        std::string held;
        m_body->WriteContainers(held);
        std::string bytes = document.SaveUtf8();
        // An error met while spilling ends the save here, before anything is sent to the output.
        int err = m_spoolError;
        // A work file alone is not enough: it may have been opened without any content ever being
        // spilled to it.
        const bool spooled = m_bodySpool >= 0 && m_body->GetSpilledCount() > 0;
        if (err == 0 && (spooled || !held.empty())) {
            // Must match exactly how the tree writes a section that has an Id attribute and no
            // children. Any attribute or child added to the section above makes the search fail.
            static constexpr std::string_view kEmptySection = "<SECTION Id=\"0\"/>";
            const size_t at = bytes.find(kEmptySection);
            // Without the place for the pages the save fails through the handler below and does
            // not write a document that lacks them.
            if (at == std::string::npos)
                throw CMemoryException();
            const std::string_view all(bytes);
            // The order of the pieces is the document up to the section, the opening tag, the
            // body, the closing tag and the rest; each is sent only if the ones before it
            // succeeded.
            err = write(all.substr(0, at));
            if (err == 0)
                err = write("<SECTION Id=\"0\">");
            // The held text is the whole body when nothing was spooled. When something was, the
            // spill above has already taken the remaining content out of memory.
            if (err == 0 && !spooled) {
                err = write(held);
            } else if (err == 0 && copy) {
                // File to file in the kernel, the whole spool and nothing else.
                err = lseek(m_bodySpool, 0, SEEK_SET) == 0 ? copy(m_bodySpool) : (errno != 0 ? errno : EIO);
                // The copy has to move the descriptor's own position. If it does not end exactly
                // at the number of bytes spooled, too little or too much was copied, and the save
                // fails.
                if (err == 0 && lseek(m_bodySpool, 0, SEEK_CUR) != static_cast<off_t>(m_spooledBytes))
                    err = EIO;
            } else if (err == 0) {
                // Reads exactly the bytes counted as written, and an error from the output
                // function comes back as the result.
                err = platform::TryReadRange(
                    m_bodySpool, 0, m_spooledBytes, [&write](const uint8_t* data, size_t n) {
                        return write(std::string_view(reinterpret_cast<const char*>(data), n));
                    });
            }
            if (err == 0)
                err = write("</SECTION>");
            if (err == 0)
                err = write(all.substr(at + kEmptySection.size()));
        } else if (err == 0) {
            // A document without any body content is written as the tree gives it, with its empty
            // section.
            err = write(bytes);
        }
        if (err != 0) {
            error =
                CString("The HML document could not be written: ") + CString::FromUtf8(std::strerror(err));
            return false;
        }
        return true;
    } catch (const CException& e) {
        // A failure thrown while the tree or the text is built is returned as a message, like the
        // errors found by number.
        error = CString("The HML document could not be written: ") + e.GetErrorMessage();
    } catch (const std::bad_alloc&) {
        // Caught separately, because it is a standard exception with no message of the CException
        // kind.
        error = CString("The HML document could not be written: out of memory.");
    }
    return false;
}
